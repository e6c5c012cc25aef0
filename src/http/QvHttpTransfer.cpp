/*
 * Runs one request on a borrowed curl handle and reduces what happened to one Outcome. Run sets
 * the handle up and calls easy_perform, during which curl calls the static callbacks on the same
 * thread; they pass header lines and body pieces to TakeHeaderLine and TakeBody, which feed the
 * sink. A callback that ends the transfer first records its reason in m_stop, and Judge reads that
 * before curl's own code. Run does not reset m_stop or m_bBodyBegun, so an object serves a single
 * request.
 */
#include "http/QvHttpTransfer.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "http/QvCurlLibrary.h"

namespace {

using qvhttp::Curl;

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view lowerPrefix) {
    return text.size() >= lowerPrefix.size() &&
           std::equal(lowerPrefix.begin(), lowerPrefix.end(), text.begin(),
                      [](char p, char t) { return p == LowerAscii(t); });
}

// Reads the number after the first space: "HTTP/1.1 200 OK" gives 200. Without a space or a number
// the result is 0, as from_chars leaves nStatus untouched when it fails.
int StatusOf(std::string_view statusLine) {
    const std::size_t space = std::min(statusLine.find(' '), statusLine.size());
    const std::string_view code = statusLine.substr(std::min(space + 1, statusLine.size()));
    int nStatus = 0;
    std::from_chars(code.data(), code.data() + code.size(), nStatus);
    return nStatus;
}

// The value of a real Content-Length line; none for any other line.
std::optional<unsigned long long> OwnLengthOf(std::string_view line) {
    if (!StartsWithIgnoringCase(line, "content-length:"))
        return std::nullopt;
    // 15 is the length of "content-length:". Blanks after it are optional here, and reading stops
    // at the first non-digit.
    std::string_view value = line.substr(15);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    unsigned long long nLength = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), nLength);
    // A number past 64 bits is reported as the largest value, so it counts as a huge body and not
    // as a missing length.
    if (ec == std::errc::result_out_of_range)
        return ~0ULL;
    if (ec != std::errc() || end == value.data())
        return std::nullopt;
    return nLength;
}

// Separates failures to reach the server or send to it from those that came later. A timeout can
// be either, so the bytes of request sent decide: 0 means it ran out while still connecting, 312
// means the server had been asked.
bool IsSendFailure(CURLcode rc, CURL* pCurl) {
    switch (rc) {
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SEND_ERROR:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
            return true;
        case CURLE_OPERATION_TIMEDOUT: {
            long nRequestSize = 0;
            Curl()->easy_getinfo(pCurl, CURLINFO_REQUEST_SIZE, &nRequestSize);
            return nRequestSize == 0;
        }
        default:
            return false;
    }
}

}  // namespace

void QvHttpTransfer::SlistDeleter::operator()(curl_slist* p) const {
    Curl()->slist_free_all(p);
}

QvHttpTransfer::QvHttpTransfer(CURL* pCurl, IQvHttpResponseSink& sink, std::size_t nLimit,
                               std::chrono::milliseconds stallLimit)
    : m_pCurl(pCurl), m_sink(sink), m_nLimit(nLimit), m_stallLimit(stallLimit) {}

// The header list is freed with the members, after this body has run, so the handle must let go of
// it here. The callback functions stay set with null user data; the handle may run again only
// after another transfer's Apply has set them anew.
QvHttpTransfer::~QvHttpTransfer() {
    // The handle outlives this transfer: nothing of it may point here afterwards.
    Curl()->easy_setopt(m_pCurl, CURLOPT_HTTPHEADER, nullptr);
    Curl()->easy_setopt(m_pCurl, CURLOPT_HEADERDATA, nullptr);
    Curl()->easy_setopt(m_pCurl, CURLOPT_WRITEDATA, nullptr);
    Curl()->easy_setopt(m_pCurl, CURLOPT_XFERINFODATA, nullptr);
    Curl()->easy_setopt(m_pCurl, CURLOPT_PREREQDATA, nullptr);
}

bool QvHttpTransfer::Apply(const QvHttpRequest& request) {
    return ApplyHeaders(request) && ApplyMethod(request) && ApplyCallbacks();
}

bool QvHttpTransfer::ApplyHeaders(const QvHttpRequest& request) {
    for (const std::string& line : request.arrHeaderLines) {
        // On failure slist_append returns null and leaves the old list alone, so m_pHeaders still
        // owns and frees it.
        curl_slist* pNext = Curl()->slist_append(m_pHeaders.get(), line.c_str());
        if (pNext == nullptr)
            return false;
        (void)m_pHeaders.release();
        // Appending normally returns the same head, so ownership is released before this reset;
        // otherwise reset would free the list it is about to hold.
        m_pHeaders.reset(pNext);
    }
    // curl copies the URL string but keeps only a pointer to the header list, which is why the
    // list is a member that lives through easy_perform.
    return Curl()->easy_setopt(m_pCurl, CURLOPT_URL, request.strUrl.c_str()) == CURLE_OK &&
           Curl()->easy_setopt(m_pCurl, CURLOPT_HTTPHEADER, m_pHeaders.get()) == CURLE_OK;
}

// Picks curl's POST or GET mode by whether a body is sent, then overrides the verb's name where it
// differs: PUT runs as a POST named "PUT", a DELETE without a body as a GET named "DELETE".
bool QvHttpTransfer::ApplyMethod(const QvHttpRequest& request) {
    CURL* pCurl = m_pCurl;
    // The handle may still be set for another verb by the request before.
    bool bOk = Curl()->easy_setopt(pCurl, CURLOPT_CUSTOMREQUEST, nullptr) == CURLE_OK;
    if (request.SendsBody()) {
        // An empty body still needs a non-null pointer: with null POSTFIELDS curl would ask its
        // read callback for the data. Being static, the byte outlives the call.
        static const unsigned char kNoBytes = 0;
        const bool bEmpty = request.pBody == nullptr || request.pBody->empty();
        const unsigned char* pBody = bEmpty ? &kNoBytes : request.pBody->data();
        const auto nSize = static_cast<curl_off_t>(bEmpty ? 0 : request.pBody->size());
        bOk = bOk && Curl()->easy_setopt(pCurl, CURLOPT_POST, 1L) == CURLE_OK;
        // The explicit size keeps curl from measuring the body with strlen, so zero bytes are sent
        // too. POSTFIELDS is not copied; the request's body must stay unchanged until easy_perform
        // returns.
        bOk = bOk && Curl()->easy_setopt(pCurl, CURLOPT_POSTFIELDSIZE_LARGE, nSize) == CURLE_OK;
        bOk = bOk && Curl()->easy_setopt(pCurl, CURLOPT_POSTFIELDS, pBody) == CURLE_OK;
    } else {
        bOk = bOk && Curl()->easy_setopt(pCurl, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    }
    const bool bNamedByCurl = request.strVerb == (request.SendsBody() ? "POST" : "GET");
    if (!bNamedByCurl) {
        bOk = bOk && Curl()->easy_setopt(pCurl, CURLOPT_CUSTOMREQUEST, request.strVerb.c_str()) ==
                         CURLE_OK;
    }
    return bOk;
}

// NOPROGRESS must be 0 or curl never calls OnProgress, and a connection that has gone silent would
// not be noticed by the stall rule.
bool QvHttpTransfer::ApplyCallbacks() {
    CURL* pCurl = m_pCurl;
    return Curl()->easy_setopt(pCurl, CURLOPT_HEADERFUNCTION, &QvHttpTransfer::OnHeader) ==
               CURLE_OK &&
           Curl()->easy_setopt(pCurl, CURLOPT_HEADERDATA, this) == CURLE_OK &&
           Curl()->easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, &QvHttpTransfer::OnBody) == CURLE_OK &&
           Curl()->easy_setopt(pCurl, CURLOPT_WRITEDATA, this) == CURLE_OK &&
           Curl()->easy_setopt(pCurl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
           Curl()->easy_setopt(pCurl, CURLOPT_XFERINFOFUNCTION, &QvHttpTransfer::OnProgress) ==
               CURLE_OK &&
           Curl()->easy_setopt(pCurl, CURLOPT_XFERINFODATA, this) == CURLE_OK &&
           Curl()->easy_setopt(pCurl, CURLOPT_PREREQFUNCTION, &QvHttpTransfer::OnConnected) ==
               CURLE_OK &&
           Curl()->easy_setopt(pCurl, CURLOPT_PREREQDATA, this) == CURLE_OK;
}

QvHttpTransfer::Outcome QvHttpTransfer::Run(const QvHttpRequest& request) {
    // A handle that cannot take the request is a request that cannot be opened.
    if (!Apply(request))
        return Outcome::BadUrl;
    const CURLcode rc = Curl()->easy_perform(m_pCurl);
    const Outcome outcome = Judge(rc);
    // A response without a body never reaches OnBody, so the sink is begun here and still gets its
    // headers. After a failed transfer the sink may already hold headers and part of a body.
    if (outcome == Outcome::Complete && !m_bBodyBegun && !BeginBody())
        return Outcome::NoFirstBuffer;
    return outcome;
}

// The recorded stop comes first because curl reports an aborting callback only as a write error or
// an abort, which would hide whether the limit, memory or a stall caused it.
QvHttpTransfer::Outcome QvHttpTransfer::Judge(CURLcode rc) {
    switch (m_stop) {
        case Stop::OverLimit:
            return Outcome::OverLimit;
        case Stop::NoMemory:
            return Outcome::NoMemory;
        case Stop::NoFirstBuffer:
            return Outcome::NoFirstBuffer;
        case Stop::Stalled:
            return Outcome::Failed;
        case Stop::None:
            break;
    }
    if (rc == CURLE_OUT_OF_MEMORY)
        return Outcome::NoMemory;
    if (rc == CURLE_URL_MALFORMAT || rc == CURLE_UNSUPPORTED_PROTOCOL)
        return Outcome::BadUrl;
    if (IsSendFailure(rc, m_pCurl))
        return Outcome::SendFailed;
    // Only a transfer that ended cleanly gives a response: a cut body, a reset or a stall is
    // a failed attempt whatever arrived before it.
    if (rc != CURLE_OK || !m_bHeadersDone)
        return Outcome::Failed;
    if (!m_bRedirect)
        return Outcome::Complete;
    char* pTarget = nullptr;
    // curl resolves a relative Location against the request's URL. The string belongs to the
    // handle, so it is copied before the handle is used again.
    Curl()->easy_getinfo(m_pCurl, CURLINFO_REDIRECT_URL, &pTarget);
    if (pTarget == nullptr || *pTarget == '\0')
        return Outcome::Failed;
    m_strRedirectUrl = pTarget;
    return Outcome::Redirect;
}

// The limit itself is still allowed: with 30000 ms, a gap of 30000 ms passes and one of 30001 ms
// is a stall. Before OnConnected has run nothing counts as one.
bool QvHttpTransfer::Stalled(Clock::time_point now) const {
    return m_bConnected && now - m_lastByte > m_stallLimit;
}

bool QvHttpTransfer::BeginBody() {
    // Set ahead of the call so that the sink is begun at most once, even if OnResponseBegin fails
    // or throws.
    m_bBodyBegun = true;
    if (!m_sink.OnResponseBegin(m_strRawHeaders)) {
        m_stop = Stop::NoFirstBuffer;
        return false;
    }
    return true;
}

bool QvHttpTransfer::TakeHeaderLine(std::string_view line) {
    if (line.substr(0, 5) == "HTTP/") {
        // Each response (an interim 1xx among them) starts the block again.
        m_strRawHeaders.assign(line);
        m_nStatus = StatusOf(line);
        m_bHeadersDone = false;
        m_bHasLocation = false;
        return true;
    }
    m_strRawHeaders.append(line);
    // 9 is the length of "location:". A Location holding only blanks does not count, so such a
    // response is kept as an ordinary one.
    if (StartsWithIgnoringCase(line, "location:") &&
        line.find_first_not_of(" \t\r\n", 9) != std::string_view::npos)
        m_bHasLocation = true;
    // A length equal to the limit passes: at 4194304 bytes allowed, 4194304 goes on and 4194305
    // ends the transfer. This holds for redirect responses as well.
    if (const auto length = OwnLengthOf(line); length && *length > m_nLimit) {
        // Not worth a byte: the body could never be kept.
        m_stop = Stop::OverLimit;
        return false;
    }
    if (line == "\r\n" || line == "\n") {
        // The blank line of an interim 1xx leaves the headers unfinished, so a connection that
        // ends after "100 Continue" is judged as failed. Whether this is a redirect is settled
        // only here, when status and Location are both known.
        m_bHeadersDone = m_nStatus < 100 || m_nStatus >= 200;
        m_bRedirect = m_bHeadersDone && m_bHasLocation && qvhttp::IsFollowedRedirect(m_nStatus);
    }
    return true;
}

bool QvHttpTransfer::TakeBody(const char* pData, std::size_t nLen) {
    // Returning before BeginBody keeps the sink untouched by a redirect, so it is still fresh for
    // the response finally kept.
    if (m_bRedirect) {
        // The body of a redirect is dropped, but it may not run on for ever either.
        m_nDiscarded += nLen;
        if (m_nDiscarded > m_nLimit) {
            m_stop = Stop::OverLimit;
            return false;
        }
        return true;
    }
    if (!m_bBodyBegun && !BeginBody())
        return false;
    // Runs before the piece is stored; if the report throws, OnBody ends the transfer and this
    // piece never reaches the sink.
    m_sink.OnResponseProgress();
    switch (m_sink.OnResponseBytes(pData, nLen, m_nLimit)) {
        case QvHttpByteBuffer::AddResult::Ok:
            return true;
        case QvHttpByteBuffer::AddResult::OverLimit:
            m_stop = Stop::OverLimit;
            return false;
        case QvHttpByteBuffer::AddResult::NoMemory:
            m_stop = Stop::NoMemory;
            return false;
    }
    return false;
}

// The callbacks run inside curl: nothing may be thrown through it, so any exception ends the
// transfer as an allocation failure (the owner's progress report is caller code).
std::size_t QvHttpTransfer::OnHeader(char* pData, std::size_t nSize, std::size_t nCount,
                                     void* pUser) {
    auto* pSelf = static_cast<QvHttpTransfer*>(pUser);
    const std::size_t nLen = nSize * nCount;
    const Clock::time_point now = Clock::now();
    // Checked before the data is taken: bytes that arrive after too long a gap do not rescue the
    // transfer. Returning anything but nLen makes curl abort.
    if (pSelf->Stalled(now)) {
        pSelf->m_stop = Stop::Stalled;
        return 0;
    }
    try {
        if (!pSelf->TakeHeaderLine(std::string_view(pData, nLen)))
            return 0;
    } catch (...) {
        pSelf->m_stop = Stop::NoMemory;
        return 0;
    }
    pSelf->m_lastByte = Clock::now();
    return nLen;
}

std::size_t QvHttpTransfer::OnBody(char* pData, std::size_t nSize, std::size_t nCount,
                                   void* pUser) {
    auto* pSelf = static_cast<QvHttpTransfer*>(pUser);
    const std::size_t nLen = nSize * nCount;
    if (pSelf->Stalled(Clock::now())) {
        pSelf->m_stop = Stop::Stalled;
        return 0;
    }
    try {
        if (!pSelf->TakeBody(pData, nLen))
            return 0;
    } catch (...) {
        pSelf->m_stop = Stop::NoMemory;
        return 0;
    }
    // Measured from the end of the work, so a slow progress report is no stall.
    pSelf->m_lastByte = Clock::now();
    return nLen;
}

int QvHttpTransfer::OnProgress(void* pUser, curl_off_t, curl_off_t, curl_off_t, curl_off_t nUlNow) {
    auto* pSelf = static_cast<QvHttpTransfer*>(pUser);
    const Clock::time_point now = Clock::now();
    // Only uploads are watched here, as OnHeader and OnBody restart the clock for received bytes
    // themselves. Any change of the count is traffic.
    if (nUlNow != pSelf->m_nLastUploaded) {
        pSelf->m_nLastUploaded = nUlNow;
        pSelf->m_lastByte = now;
        return 0;
    }
    // curl calls this regularly even when nothing moves, which is how silence is found. A nonzero
    // return aborts the transfer.
    if (pSelf->Stalled(now)) {
        pSelf->m_stop = Stop::Stalled;
        return 1;
    }
    return 0;
}

// The stall rule starts once the connection stands; connecting has its own limit.
int QvHttpTransfer::OnConnected(void* pUser, char*, char*, int, int) {
    auto* pSelf = static_cast<QvHttpTransfer*>(pUser);
    pSelf->m_bConnected = true;
    pSelf->m_lastByte = Clock::now();
    return CURL_PREREQFUNC_OK;
}
