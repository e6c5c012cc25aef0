// One request and its response over a kept curl handle, without following redirects: the
// response headers, the body handed to the sink within its bound, and the stall rule.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <curl/curl.h>

#include "http/IQvHttpResponseSink.h"
#include "http/QvHttpRequest.h"

enum class QvHttpOutcome {
    Complete,       // a response ended cleanly; the sink kept its body
    Redirect,       // a redirect to follow: Status() and RedirectUrl()
    SendFailed,     // nothing reached the server
    Failed,         // any other transfer error, a stall among them
    BadUrl,         // the library refused the URL or the request
    OverLimit,      // the body would pass its bound
    NoMemory,       // an allocation failed
    NoFirstBuffer,  // the body buffer could not be made
};

class QvHttpTransfer {
public:
    using Outcome = QvHttpOutcome;

    // The body goes to the sink, at most nLimit bytes; stallLimit without a byte ends the
    // transfer. The sink and the request passed to Run outlive the transfer.
    QvHttpTransfer(CURL* pCurl, IQvHttpResponseSink& sink, std::size_t nLimit,
                   std::chrono::milliseconds stallLimit);
    QvHttpTransfer(const QvHttpTransfer&) = delete;
    QvHttpTransfer& operator=(const QvHttpTransfer&) = delete;
    ~QvHttpTransfer();

    Outcome Run(const QvHttpRequest& request);
    int Status() const { return m_nStatus; }
    const std::string& RedirectUrl() const { return m_strRedirectUrl; }

private:
    using Clock = std::chrono::steady_clock;
    enum class Stop { None, Stalled, OverLimit, NoMemory, NoFirstBuffer };
    struct SlistDeleter {
        void operator()(curl_slist* p) const;
    };

    bool Apply(const QvHttpRequest& request);
    bool ApplyHeaders(const QvHttpRequest& request);
    bool ApplyMethod(const QvHttpRequest& request);
    bool ApplyCallbacks();
    // What ended the transfer, by this transfer's own stop and then by curl's code.
    Outcome Judge(CURLcode rc);
    bool Stalled(Clock::time_point now) const;
    bool TakeHeaderLine(std::string_view line);
    bool TakeBody(const char* pData, std::size_t nLen);
    bool BeginBody();

    static std::size_t OnHeader(char* pData, std::size_t nSize, std::size_t nCount, void* pUser);
    static std::size_t OnBody(char* pData, std::size_t nSize, std::size_t nCount, void* pUser);
    static int OnProgress(void* pUser, curl_off_t nDlTotal, curl_off_t nDlNow, curl_off_t nUlTotal,
                          curl_off_t nUlNow);
    static int OnConnected(void* pUser, char*, char*, int, int);

    CURL* m_pCurl;
    IQvHttpResponseSink& m_sink;
    const std::size_t m_nLimit;
    const std::chrono::milliseconds m_stallLimit;
    std::unique_ptr<curl_slist, SlistDeleter> m_pHeaders;

    std::string m_strRawHeaders;
    int m_nStatus = 0;
    bool m_bHeadersDone = false;
    bool m_bHasLocation = false;
    bool m_bRedirect = false;
    bool m_bBodyBegun = false;
    std::size_t m_nDiscarded = 0;
    std::string m_strRedirectUrl;

    bool m_bConnected = false;
    Clock::time_point m_lastByte = Clock::now();
    curl_off_t m_nLastUploaded = 0;
    Stop m_stop = Stop::None;
};
