/*
 * Carries one HTTP request to a final result code, with repeated attempts, redirects and a
 * fallback to the system proxy. Execute wraps Run, which checks and assembles the request; Perform
 * repeats RunAttempt, which follows redirects with one QvHttpTransfer per hop. The transfer is
 * given this object, whose OnResponseBegin and OnResponseBytes take in headers and body, and
 * FinishResponse then judges and decodes the result. The curl handle, the payload and the response
 * state are members shared by these steps, so an exchange can run only one request at a time.
 */
#include "http/QvHttpExchange.h"

#include <algorithm>
#include <string_view>

#include "http/QvCurlLibrary.h"
#include "http/QvHttpResponseText.h"
#include "http/QvHttpTransfer.h"
#include "http/QvHttpUrl.h"
#include "http/QvHttpWorkItem.h"
#include "http/QvSystemProxy.h"

namespace {

using qvhttp::Curl;

// Changes only A to Z, whatever the locale, which is enough for header names.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

// Header lines of a text; CR and LF only ever separate lines, so a value cannot start a new
// header, and a line without a colon is not a header.
void AddHeaderLines(const QvString& strText, std::vector<std::string>& arrLines) {
    const std::string text = strText.ToUtf8String();
    std::size_t start = 0;
    while (start <= text.size()) {
        // For "A: 1\r\nB: 2" the first line ends at 4; the next round starts at 5, on the LF, and
        // yields an empty line that is dropped for want of a colon; the third starts at 6. Without
        // a further separator find_first_of gives npos, which min turns into the text's length, so
        // the last line is kept and the loop ends.
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        const std::string line = text.substr(start, end - start);
        if (line.find(':') != std::string::npos)
            arrLines.push_back(line);
        start = end + 1;
    }
}

// Compares what stands before the first colon, so "expect: x" counts as "Expect". AddHeaderLines
// lets no line without a colon in.
bool HasHeader(const std::vector<std::string>& arrLines, std::string_view name) {
    return std::any_of(arrLines.begin(), arrLines.end(), [name](const std::string& line) {
        const std::size_t colon = line.find(':');
        return EqualsIgnoringCase(std::string_view(line).substr(0, colon), name);
    });
}

}  // namespace

void QvHttpExchange::CurlDeleter::operator()(void* pHandle) const {
    // Curl() cannot be null here, since a handle is created only after it has answered with the
    // table.
    Curl()->easy_cleanup(static_cast<CURL*>(pHandle));
}

QvHttpExchange::QvHttpExchange(const QvString& strUrl, QvHttpWorkItem* pOwner)
    : m_strUrl(strUrl), m_pOwner(pOwner) {}

QvHttpExchange::~QvHttpExchange() = default;

void QvHttpExchange::SetUrl(const QvString& strUrl) {
    m_strUrl = strUrl;
    // The body belongs to the former URL and goes with it, so SetBody has to come after SetUrl.
    // Headers set earlier stay.
    m_arrBody.clear();
}

bool QvHttpExchange::SetBody(const unsigned char* pData, unsigned nLen) {
    // A null pointer leaves the earlier body in place; to empty it, pass a valid pointer with
    // length 0.
    if (pData == nullptr)
        return false;
    m_arrBody.assign(pData, pData + nLen);
    return true;
}

bool QvHttpExchange::SetHeaders(const QvString& strHeaders) {
    m_strHeaders = strHeaders;
    return true;
}

void QvHttpExchange::SetReply(ReplyKind kind, std::size_t nLimit) {
    m_replyKind = kind;
    // No caller can raise the bound above kMaxBodyBytes, whatever limit it asks for.
    m_nReplyLimit = std::min(nLimit, QvHttpLimits::kMaxBodyBytes);
}

namespace {

// The error documents keep the layout their readers know, a blank after every comma.
QvString ErrorDocument(const char16_t* szMsg, int nCode) {
    QvString strDoc;
    strDoc.Format(u"{\"lang\":\"kr\", \"msg\":\"%s\", \"msgcode\":\"%d\", \"nextflag\":\"L\"}",
                  szMsg, nCode);
    return strDoc;
}

}  // namespace

// Several codes share a message, and only msgcode tells them apart. A code without a document of
// its own gives an empty text.
QvString QvHttpExchange::GetErrorDocument(int nCode) {
    switch (nCode) {
        case kUrlEmpty:
            return ErrorDocument(u"URL Not Found!", nCode);
        case kBadVerb:
            return ErrorDocument(u"Request Parameter Error!", nCode);
        case kSessionOpenFailed:
            return ErrorDocument(u"URL Open Error!", nCode);
        case kRequestOpenFailed:
        case kBufferGrowFailed:
        case kNoResponse:
            return ErrorDocument(u"Response Data Error!", nCode);
        default:
            return QvString(u"");
    }
}

int QvHttpExchange::Execute(const QvString& strVerb, const QvString& strHeaderBlock,
                            const unsigned char* pData, unsigned nLen) {
    try {
        return Run(strVerb, strHeaderBlock, pData, nLen);
    } catch (...) {
        // Out of memory outside a transfer, or the owner's last progress report threw.
        return kBufferGrowFailed;
    }
}

int QvHttpExchange::Run(const QvString& strVerb, const QvString& strHeaderBlock,
                        const unsigned char* pData, unsigned nLen) {
    if (m_strUrl.IsEmpty())
        return kUrlEmpty;
    QvHttpRequest request;
    request.strVerb = strVerb.ToUtf8String();
    // Makes "post" into "POST" before the comparison below, which is case-sensitive; in ASCII a
    // small letter lies 32 above its capital.
    std::transform(request.strVerb.begin(), request.strVerb.end(), request.strVerb.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
    const std::string& verb = request.strVerb;
    if (verb != "GET" && verb != "POST" && verb != "PUT" && verb != "DELETE")
        return kBadVerb;

    // The handle is created by the first request that gets this far and kept for later ones. The
    // URL and verb checks come first, so a request they refuse never loads libcurl.
    if (!m_pSession) {
        if (Curl() == nullptr)
            return kSessionOpenFailed;
        m_pSession.reset(Curl()->easy_init());
        if (!m_pSession)
            return kSessionOpenFailed;
    }

    // A URL that cannot be sent now never can: it is refused at once, not tried three times.
    const auto url = qvhttp::SplitUrl(qvhttp::EncodeUrlForWire(m_strUrl.ToUtf8String()));
    if (!url)
        return kRequestOpenFailed;
    request.strUrl = url->strUrl;
    request.strOrigin = url->strOrigin;

    // Lines from SetHeaders come before those of the block passed to Execute; a name present in
    // both is sent on to the request twice, as nothing is merged here.
    AddHeaderLines(m_strHeaders, request.arrHeaderLines);
    AddHeaderLines(strHeaderBlock, request.arrHeaderLines);
    // Only what the caller names goes out: no Expect, Accept or default Content-Type of curl's.
    for (const char* name : {"Expect", "Accept", "Content-Type"}) {
        // To curl, a name with nothing after the colon means that it must leave out the header it
        // would add by itself.
        if (!HasHeader(request.arrHeaderLines, name))
            request.arrHeaderLines.push_back(std::string(name) + ":");
    }

    m_arrPayload.clear();
    if (pData != nullptr)
        m_arrPayload.assign(pData, pData + nLen);
    // The bytes passed to Execute go first and the SetBody bytes follow: 3 and 5 bytes make a
    // payload of 8.
    m_arrPayload.insert(m_arrPayload.end(), m_arrBody.begin(), m_arrBody.end());
    // The request holds only a pointer, and so do its copies in RunAttempt, so m_arrPayload must
    // not change until Perform returns.
    request.pBody = &m_arrPayload;
    const int nResult = Perform(request, url->strScheme);
    // Assigning a new vector gives the memory back; clear() would keep the capacity for as long as
    // the exchange lives.
    m_arrPayload = std::vector<unsigned char>();
    return nResult;
}

bool QvHttpExchange::ApplyCommonOptions() {
    CURL* pCurl = m_pSession.get();
    // Drops the options of the previous request, such as a proxy set by UseSystemProxy, while curl
    // keeps the handle's open connections and caches for reuse.
    Curl()->easy_reset(pCurl);
    const std::string strUserAgent = m_strUserAgent.ToUtf8String();
    bool bOk = Curl()->easy_setopt(pCurl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    // Redirects are followed here, one request at a time, so that a POST can turn into a
    // clean GET.
    bOk = bOk && Curl()->easy_setopt(pCurl, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    // curl copies string options, so the local text may go out of scope when this method returns.
    bOk = bOk && Curl()->easy_setopt(pCurl, CURLOPT_USERAGENT, strUserAgent.c_str()) == CURLE_OK;
    // Requests run on worker threads, and curl's use of signals for timeouts does not suit a
    // process with several threads.
    bOk = bOk && Curl()->easy_setopt(pCurl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    bOk =
        bOk && Curl()->easy_setopt(pCurl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs) == CURLE_OK;
    // Direct first: the proxy settings are read only when sending fails.
    bOk = bOk && Curl()->easy_setopt(pCurl, CURLOPT_PROXY, "") == CURLE_OK;
    // Keeps a proxy's reply to CONNECT out of the header data, where it could be taken for the
    // server's own response.
    bOk = bOk && Curl()->easy_setopt(pCurl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK;
    return bOk;
}

void QvHttpExchange::UseSystemProxy(const std::string& strScheme) {
    const QvSystemProxy proxy = QvSystemProxy::ForScheme(strScheme);
    // With no proxy configured the handle stays as it is, and the next attempt goes out direct
    // again.
    if (proxy.strProxy.empty())
        return;
    CURL* pCurl = m_pSession.get();
    Curl()->easy_setopt(pCurl, CURLOPT_PROXY, proxy.strProxy.c_str());
    Curl()->easy_setopt(pCurl, CURLOPT_NOPROXY, proxy.strBypass.c_str());
}

int QvHttpExchange::Perform(const QvHttpRequest& request, const std::string& strScheme) {
    // Applied once, before the loop, so that a proxy chosen after a failed send still holds for
    // the attempts that follow.
    if (!ApplyCommonOptions())
        return kRequestOpenFailed;
    const bool bSecureOnly = strScheme == "https";
    // If the first attempt cannot send, the second goes through the system proxy, and when that
    // completes the result is kResultOk. A loop that runs out ends as kNoResponse.
    for (int nAttempt = 0; nAttempt < kAttempts; ++nAttempt) {
        switch (RunAttempt(request, bSecureOnly)) {
            case QvHttpOutcome::Complete:
                // False means a page that was cut off; it uses up an attempt like a failed
                // transfer.
                if (FinishResponse(request.strVerb))
                    return kResultOk;
                break;
            case QvHttpOutcome::SendFailed:
                UseSystemProxy(strScheme);
                break;
            case QvHttpOutcome::OverLimit:
            // These outcomes return at once, without using the attempts that are left.
            case QvHttpOutcome::NoMemory:
                return kBufferGrowFailed;
            case QvHttpOutcome::BadUrl:
                return kRequestOpenFailed;
            case QvHttpOutcome::NoFirstBuffer:
                return kNoResponse;
            // RunAttempt handles redirects itself and never returns this value; the case only
            // completes the switch.
            case QvHttpOutcome::Redirect:
            case QvHttpOutcome::Failed:
                break;
        }
    }
    return kNoResponse;
}

QvHttpOutcome QvHttpExchange::RunAttempt(const QvHttpRequest& first, bool bSecureOnly) {
    CURL* pCurl = m_pSession.get();
    // Works on a copy, so each attempt starts again from the original URL and verb and not from
    // where an earlier redirect led.
    QvHttpRequest request = first;
    for (int nHop = 0;; ++nHop) {
        QvHttpTransfer transfer(pCurl, *this, m_nReplyLimit, m_stallLimit);
        const QvHttpOutcome outcome = transfer.Run(request);
        // A redirect target the library refuses is the server's fault, not the caller's.
        if (outcome == QvHttpOutcome::BadUrl && nHop > 0)
            return QvHttpOutcome::Failed;
        if (outcome != QvHttpOutcome::Redirect)
            return outcome;
        // Hop 0 is the original request. If kMaxRedirects were 2, hops 0, 1 and 2 would run, and a
        // redirect answered by hop 2 would fail the attempt.
        if (nHop == kMaxRedirects)
            return QvHttpOutcome::Failed;
        // The next request is built from the current one, so changes add up along the chain.
        // bSecureOnly tells whether the original URL was https, not the URL of this hop.
        auto next =
            qvhttp::FollowRedirect(request, transfer.Status(), transfer.RedirectUrl(), bSecureOnly);
        if (!next)
            return QvHttpOutcome::Failed;
        request = std::move(*next);
    }
}

bool QvHttpExchange::OnResponseBegin(std::string_view rawHeaders) {
    m_strRawHeaders = QvString(rawHeaders.data(), static_cast<int>(rawHeaders.size()));
    if (auto charset = qvhttp::FindCharset(rawHeaders))
        m_strCharset = *charset;
    const auto length = qvhttp::FindContentLength(rawHeaders);
    m_bLastHadLength = length.has_value();
    if (length)
        m_nContentLength = *length;
    m_nBytesReceived = 0;
    // Every response starts its body from nothing, in the sink or in memory, so bytes of an
    // earlier attempt are not counted with the new ones. False means there is nowhere to put the
    // body.
    if (FileToSink()) {
        m_response.Clear();
        m_nSunk = 0;
        return m_pDownloadSink->BeginBody();
    }
    return m_response.Reset(kFirstBufferSize);
}

QvHttpByteBuffer::AddResult QvHttpExchange::OnResponseBytes(const char* pData, std::size_t nLen,
                                                            std::size_t nLimit) {
    if (!FileToSink())
        return m_response.Add(pData, nLen, nLimit);
    // Written as a subtraction so that it cannot overflow. With a limit of 100 and 90 bytes taken,
    // 10 more pass, since 90 is not above 90, but 11 do not, since 90 is above 89.
    if (nLen > nLimit || m_nSunk > nLimit - nLen)
        return QvHttpByteBuffer::AddResult::OverLimit;
    if (!m_pDownloadSink->AppendBody(reinterpret_cast<const unsigned char*>(pData), nLen))
        return QvHttpByteBuffer::AddResult::NoMemory;
    m_nSunk += nLen;
    return QvHttpByteBuffer::AddResult::Ok;
}

bool QvHttpExchange::FileToSink() const {
    return m_pDownloadSink != nullptr && m_replyKind == ReplyKind::File;
}

std::size_t QvHttpExchange::BodySize() const {
    return FileToSink() ? m_nSunk : m_response.Size();
}

void QvHttpExchange::ReportProgress() const {
    // Without a length there is no percentage, and the test also prevents a division by zero. 512
    // of 2048 bytes are reported as 25.0.
    if (m_pOwner == nullptr || m_nContentLength == 0)
        return;
    m_pOwner->OnExchangeProgress(static_cast<double>(BodySize()) * 100.0 /
                                 static_cast<double>(m_nContentLength));
}

bool QvHttpExchange::FinishResponse(const std::string& strVerb) {
    ReportProgress();
    m_nBytesReceived = static_cast<unsigned>(BodySize());
    // Completeness is judged by the response's real Content-Length header as curl read it,
    // not by the first pattern match, which may sit inside another header's name.
    curl_off_t nOwnLength = -1;
    // curl gives -1 for an unknown length, and the variable starts at -1, so a failed query also
    // counts as no length.
    Curl()->easy_getinfo(m_pSession.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &nOwnLength);
    m_bLastHadLength = nOwnLength >= 0;
    // With 1000 bytes announced and 400 received the response is marked short. The mark is only
    // recorded: it does not make this method return false.
    m_bLastWasShort = m_bLastHadLength && static_cast<curl_off_t>(m_nBytesReceived) < nOwnLength;
    // A file is never decoded: its text form would cost twice its size for nothing.
    m_strResponseText = m_replyKind == ReplyKind::Text
                            ? qvhttp::DecodeBody(m_response.Data(), m_response.Size(), m_strCharset)
                            : QvString(u"");
    // The body went to the sink and m_response is empty, so there is nothing to examine for a
    // cut-off page.
    if (FileToSink())
        return true;
    // Only a GET can be turned down here, so Perform does not send a POST again because its answer
    // looks cut off.
    return !(strVerb == "GET" && qvhttp::IsCutOffHtml(m_response.Data(), m_response.Size()));
}
