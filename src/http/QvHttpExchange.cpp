#include "http/QvHttpExchange.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <new>
#include <string_view>

#include "http/QvHttpResponseText.h"
#include "http/QvHttpWorkItem.h"
#include "http/QvSystemProxy.h"

namespace {

// The longest body the int lengths of the work item can describe.
constexpr std::size_t kMaxResponseBytes = INT_MAX;
constexpr long kMaxRedirects = 10;

void EnsureCurlGlobal() {
    static const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)rc;
}

struct CurlUrlDeleter {
    void operator()(CURLU* p) const { curl_url_cleanup(p); }
};
struct CurlSlistDeleter {
    void operator()(curl_slist* p) const { curl_slist_free_all(p); }
};

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

// The canonical URL and its lower-case scheme; false unless it is a complete http(s) URL.
bool SplitUrl(const std::string& strUrl, std::string& strCanonical, std::string& strScheme) {
    std::unique_ptr<CURLU, CurlUrlDeleter> url(curl_url());
    if (!url ||
        curl_url_set(url.get(), CURLUPART_URL, strUrl.c_str(), CURLU_ALLOW_SPACE) != CURLUE_OK)
        return false;
    char* scheme = nullptr;
    char* canonical = nullptr;
    bool bOk = curl_url_get(url.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
               curl_url_get(url.get(), CURLUPART_URL, &canonical, 0) == CURLUE_OK;
    if (bOk) {
        strScheme = scheme;
        std::transform(strScheme.begin(), strScheme.end(), strScheme.begin(), LowerAscii);
        strCanonical = canonical;
        bOk = strScheme == "http" || strScheme == "https";
    }
    curl_free(scheme);
    curl_free(canonical);
    return bOk;
}

// Header lines of a text; CR and LF only ever separate lines, so a value cannot start a new
// header, and a line without a colon is not a header.
void AddHeaderLines(const QvString& strText, std::vector<std::string>& arrLines) {
    const std::string text = strText.ToUtf8String();
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        const std::string line = text.substr(start, end - start);
        if (line.find(':') != std::string::npos)
            arrLines.push_back(line);
        start = end + 1;
    }
}

bool HasHeader(const std::vector<std::string>& arrLines, std::string_view name) {
    return std::any_of(arrLines.begin(), arrLines.end(), [name](const std::string& line) {
        const std::size_t colon = line.find(':');
        return EqualsIgnoringCase(std::string_view(line).substr(0, colon), name);
    });
}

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
            curl_easy_getinfo(pCurl, CURLINFO_REQUEST_SIZE, &nRequestSize);
            return nRequestSize == 0;
        }
        default:
            return false;
    }
}

}  // namespace

struct QvHttpExchange::Attempt {
    QvHttpExchange* pExchange = nullptr;
    std::string strRawHeaders;
    int nStatus = 0;
    bool bHeadersDone = false;
    bool bBodyBegun = false;
    bool bGrowFailed = false;
    bool bAllocFailed = false;
};

void QvHttpExchange::CurlDeleter::operator()(void* pHandle) const {
    curl_easy_cleanup(static_cast<CURL*>(pHandle));
}

QvHttpExchange::QvHttpExchange(const QvString& strUrl, QvHttpWorkItem* pOwner)
    : m_strUrl(strUrl), m_pOwner(pOwner) {}

QvHttpExchange::~QvHttpExchange() = default;

void QvHttpExchange::SetUrl(const QvString& strUrl) {
    m_strUrl = strUrl;
    m_arrBody.clear();
}

bool QvHttpExchange::SetBody(const unsigned char* pData, unsigned nLen) {
    if (pData == nullptr)
        return false;
    m_arrBody.assign(pData, pData + nLen);
    return true;
}

bool QvHttpExchange::SetHeaders(const QvString& strHeaders) {
    m_strHeaders = strHeaders;
    return true;
}

QvString QvHttpExchange::GetErrorDocument(int nCode) {
    switch (nCode) {
        case kUrlEmpty:
            return QvString(
                u"{\"lang\":\"kr\", \"msg\":\"URL Not Found!\", \"msgcode\":\"-999\", "
                u"\"nextflag\":\"L\"}");
        case kBadVerb:
            return QvString(
                u"{\"lang\":\"kr\", \"msg\":\"Request Parameter Error!\", \"msgcode\":\"-998\", "
                u"\"nextflag\":\"L\"}");
        case kSessionOpenFailed:
            return QvString(
                u"{\"lang\":\"kr\", \"msg\":\"URL Open Error!\", \"msgcode\":\"-997\", "
                u"\"nextflag\":\"L\"}");
        case kRequestOpenFailed:
        case kBufferGrowFailed:
        case kNoResponse: {
            QvString strDoc;
            strDoc.Format(
                u"{\"lang\":\"kr\", \"msg\":\"Response Data Error!\", \"msgcode\":\"%d\", "
                u"\"nextflag\":\"L\"}",
                nCode);
            return strDoc;
        }
        default:
            return QvString(u"");
    }
}

int QvHttpExchange::Execute(const QvString& strVerb, const QvString& strHeaderBlock,
                            const unsigned char* pData, unsigned nLen) {
    if (m_strUrl.IsEmpty())
        return kUrlEmpty;
    std::string verb = strVerb.ToUtf8String();
    std::transform(verb.begin(), verb.end(), verb.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
    if (verb != "GET" && verb != "POST" && verb != "PUT" && verb != "DELETE")
        return kBadVerb;

    if (!m_pSession) {
        EnsureCurlGlobal();
        m_pSession.reset(curl_easy_init());
        if (!m_pSession)
            return kSessionOpenFailed;
    }

    std::string strCanonical;
    std::string strScheme;
    if (!SplitUrl(m_strUrl.ToUtf8String(), strCanonical, strScheme))
        return kRequestOpenFailed;

    std::vector<std::string> arrLines;
    AddHeaderLines(m_strHeaders, arrLines);
    AddHeaderLines(strHeaderBlock, arrLines);
    // Only what the caller names goes out: no Expect, Accept or default Content-Type of curl's.
    for (const char* name : {"Expect", "Accept", "Content-Type"}) {
        if (!HasHeader(arrLines, name))
            arrLines.push_back(std::string(name) + ":");
    }

    std::vector<unsigned char> arrPayload;
    if (pData != nullptr)
        arrPayload.assign(pData, pData + nLen);
    arrPayload.insert(arrPayload.end(), m_arrBody.begin(), m_arrBody.end());
    return Perform(verb, strCanonical, strScheme, arrPayload, arrLines);
}

int QvHttpExchange::Perform(const std::string& strVerb, const std::string& strUrl,
                            const std::string& strScheme,
                            const std::vector<unsigned char>& arrPayload,
                            const std::vector<std::string>& arrHeaderLines) {
    CURL* pCurl = static_cast<CURL*>(m_pSession.get());
    curl_easy_reset(pCurl);

    std::unique_ptr<curl_slist, CurlSlistDeleter> headers;
    for (const std::string& line : arrHeaderLines) {
        curl_slist* pNext = curl_slist_append(headers.get(), line.c_str());
        if (pNext == nullptr)
            return kRequestOpenFailed;
        headers.release();
        headers.reset(pNext);
    }

    const std::string strUserAgent = m_strUserAgent.ToUtf8String();
    const bool bSecure = strScheme == "https";
    bool bOk = curl_easy_setopt(pCurl, CURLOPT_URL, strUrl.c_str()) == CURLE_OK;
    bOk = bOk && curl_easy_setopt(pCurl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    // A secure request never continues over plain HTTP.
    bOk = bOk && curl_easy_setopt(pCurl, CURLOPT_REDIR_PROTOCOLS_STR,
                                  bSecure ? "https" : "http,https") == CURLE_OK;
    bOk = bOk && curl_easy_setopt(pCurl, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    bOk = bOk && curl_easy_setopt(pCurl, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK;
    bOk = bOk && curl_easy_setopt(pCurl, CURLOPT_USERAGENT, strUserAgent.c_str()) == CURLE_OK;
    bOk = bOk && curl_easy_setopt(pCurl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    bOk = bOk && curl_easy_setopt(pCurl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs) == CURLE_OK;
    // Sending and receiving end when no byte moves for the whole limit.
    bOk = bOk && curl_easy_setopt(pCurl, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK;
    bOk = bOk && curl_easy_setopt(pCurl, CURLOPT_LOW_SPEED_TIME,
                                  std::max(kSendTimeoutMs, kReceiveTimeoutMs) / 1000) == CURLE_OK;
    // Direct first: the proxy settings are read only when sending fails.
    bOk = bOk && curl_easy_setopt(pCurl, CURLOPT_PROXY, "") == CURLE_OK;
    bOk = bOk && curl_easy_setopt(pCurl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK;
    bOk = bOk && curl_easy_setopt(pCurl, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK;
    bOk = bOk &&
          curl_easy_setopt(pCurl, CURLOPT_HEADERFUNCTION, &QvHttpExchange::OnHeader) == CURLE_OK;
    bOk =
        bOk && curl_easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, &QvHttpExchange::OnBody) == CURLE_OK;
    if (strVerb == "GET") {
        bOk = bOk && curl_easy_setopt(pCurl, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    } else if (strVerb == "DELETE" && arrPayload.empty()) {
        bOk = bOk && curl_easy_setopt(pCurl, CURLOPT_CUSTOMREQUEST, "DELETE") == CURLE_OK;
    } else {
        static const unsigned char kNoBytes = 0;
        const unsigned char* pBody = arrPayload.empty() ? &kNoBytes : arrPayload.data();
        bOk = bOk && curl_easy_setopt(pCurl, CURLOPT_POST, 1L) == CURLE_OK;
        bOk = bOk && curl_easy_setopt(pCurl, CURLOPT_POSTFIELDSIZE_LARGE,
                                      static_cast<curl_off_t>(arrPayload.size())) == CURLE_OK;
        bOk = bOk && curl_easy_setopt(pCurl, CURLOPT_POSTFIELDS, pBody) == CURLE_OK;
        if (strVerb != "POST") {
            bOk =
                bOk && curl_easy_setopt(pCurl, CURLOPT_CUSTOMREQUEST, strVerb.c_str()) == CURLE_OK;
        }
    }
    if (!bOk)
        return kRequestOpenFailed;

    bool bSucceeded = false;
    bool bGrowFailed = false;
    for (int nAttempt = 0; nAttempt < 3 && !bSucceeded; ++nAttempt) {
        Attempt attempt;
        attempt.pExchange = this;
        curl_easy_setopt(pCurl, CURLOPT_HEADERDATA, &attempt);
        curl_easy_setopt(pCurl, CURLOPT_WRITEDATA, &attempt);
        const CURLcode rc = curl_easy_perform(pCurl);
        if (attempt.bAllocFailed)
            return kNoResponse;
        bGrowFailed = bGrowFailed || attempt.bGrowFailed;
        if (IsSendFailure(rc, pCurl)) {
            const QvSystemProxy proxy = QvSystemProxy::ForScheme(strScheme);
            if (!proxy.strProxy.empty()) {
                curl_easy_setopt(pCurl, CURLOPT_PROXY, proxy.strProxy.c_str());
                curl_easy_setopt(pCurl, CURLOPT_NOPROXY, proxy.strBypass.c_str());
            }
            continue;
        }
        if (!attempt.bHeadersDone)
            continue;
        bSucceeded = FinishResponse(attempt, strVerb);
        if (attempt.bAllocFailed)
            return kNoResponse;
    }
    curl_easy_setopt(pCurl, CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt(pCurl, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(pCurl, CURLOPT_HTTPHEADER, nullptr);
    if (!bSucceeded)
        return kNoResponse;
    return bGrowFailed ? kBufferGrowFailed : kResultOk;
}

bool QvHttpExchange::FinishResponse(Attempt& attempt, const std::string& strVerb) {
    if (!attempt.bBodyBegun)
        BeginResponse(attempt);
    if (attempt.bAllocFailed)
        return false;
    ReportProgress();
    // Completeness is judged by the response's real Content-Length header as curl read it,
    // not by the first pattern match, which may sit inside another header's name.
    curl_off_t nOwnLength = -1;
    curl_easy_getinfo(static_cast<CURL*>(m_pSession.get()), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T,
                      &nOwnLength);
    m_bLastHadLength = nOwnLength >= 0;
    m_bLastWasShort = m_bLastHadLength && static_cast<curl_off_t>(m_nBytesReceived) < nOwnLength;
    m_nLastOwnLength = m_bLastHadLength ? static_cast<std::uint64_t>(nOwnLength) : 0;
    m_strResponseText = qvhttp::DecodeBody(m_arrResponse.data(), m_nBytesReceived, m_strCharset);
    return !(strVerb == "GET" && qvhttp::IsCutOffHtml(m_strResponseText));
}

void QvHttpExchange::BeginResponse(Attempt& attempt) {
    attempt.bBodyBegun = true;
    m_strRawHeaders =
        QvString(attempt.strRawHeaders.data(), static_cast<int>(attempt.strRawHeaders.size()));
    if (auto charset = qvhttp::FindCharset(attempt.strRawHeaders))
        m_strCharset = *charset;
    const auto length = qvhttp::FindContentLength(attempt.strRawHeaders);
    m_bLastHadLength = length.has_value();
    if (length)
        m_nContentLength = *length;
    m_nBytesReceived = 0;
    try {
        m_arrResponse.assign(kFirstBufferSize, 0);
    } catch (const std::bad_alloc&) {
        m_arrResponse.clear();
        attempt.bAllocFailed = true;
    }
}

void QvHttpExchange::ReportProgress() const {
    if (m_pOwner == nullptr || m_nContentLength == 0)
        return;
    m_pOwner->OnExchangeProgress(static_cast<double>(m_nBytesReceived) * 100.0 /
                                 static_cast<double>(m_nContentLength));
}

bool QvHttpExchange::AppendBody(Attempt& attempt, const char* pData, std::size_t nLen) {
    const std::size_t nNeeded = static_cast<std::size_t>(m_nBytesReceived) + nLen;
    if (nNeeded > m_arrResponse.size()) {
        std::size_t nSize = std::max<std::size_t>(m_arrResponse.size(), 1);
        while (nSize < nNeeded)
            nSize *= 2;
        nSize = std::min(nSize, kMaxResponseBytes);
        if (nSize < nNeeded) {
            attempt.bGrowFailed = true;
            return false;
        }
        try {
            m_arrResponse.resize(nSize, 0);
        } catch (const std::bad_alloc&) {
            attempt.bGrowFailed = true;
            return false;
        }
    }
    std::copy(pData, pData + nLen, m_arrResponse.begin() + m_nBytesReceived);
    m_nBytesReceived += static_cast<unsigned>(nLen);
    return true;
}

std::size_t QvHttpExchange::OnHeader(char* pData, std::size_t nSize, std::size_t nCount,
                                     void* pUser) {
    auto* pAttempt = static_cast<Attempt*>(pUser);
    const std::size_t nLen = nSize * nCount;
    const std::string_view line(pData, nLen);
    if (line.substr(0, 5) == "HTTP/") {
        // Each response of a redirect chain (or an interim 1xx) starts the block again.
        pAttempt->strRawHeaders.assign(line);
        pAttempt->bHeadersDone = false;
        const std::size_t space = std::min(line.find(' '), line.size());
        const std::string_view code = line.substr(std::min(space + 1, line.size()));
        pAttempt->nStatus = 0;
        std::from_chars(code.data(), code.data() + code.size(), pAttempt->nStatus);
        return nLen;
    }
    pAttempt->strRawHeaders.append(line);
    if (line == "\r\n" || line == "\n") {
        pAttempt->bHeadersDone = pAttempt->nStatus < 100 || pAttempt->nStatus >= 200;
    }
    return nLen;
}

std::size_t QvHttpExchange::OnBody(char* pData, std::size_t nSize, std::size_t nCount,
                                   void* pUser) {
    auto* pAttempt = static_cast<Attempt*>(pUser);
    QvHttpExchange* pSelf = pAttempt->pExchange;
    if (!pAttempt->bBodyBegun) {
        pSelf->BeginResponse(*pAttempt);
        if (pAttempt->bAllocFailed)
            return 0;
    }
    pSelf->ReportProgress();
    const std::size_t nLen = nSize * nCount;
    // Returning short makes curl stop reading; the bytes kept so far still count.
    return pSelf->AppendBody(*pAttempt, pData, nLen) ? nLen : 0;
}
