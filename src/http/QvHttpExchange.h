// One HTTP request and its response on a libcurl handle that is kept across requests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/QvString.h"

class QvHttpWorkItem;

class QvHttpExchange {
public:
    static constexpr int kResultOk = 1;
    static constexpr int kUrlEmpty = -999;
    static constexpr int kBadVerb = -998;
    static constexpr int kSessionOpenFailed = -997;
    // The URL cannot be split or the request cannot be set up on the handle.
    static constexpr int kRequestOpenFailed = -996;
    static constexpr int kBufferGrowFailed = -995;
    static constexpr int kNoResponse = -994;

    static constexpr unsigned kFirstBufferSize = 10240;

    // pOwner (may be null) receives the progress reports; it outlives the exchange.
    QvHttpExchange(const QvString& strUrl, QvHttpWorkItem* pOwner);
    QvHttpExchange(const QvHttpExchange&) = delete;
    QvHttpExchange& operator=(const QvHttpExchange&) = delete;
    virtual ~QvHttpExchange();

    // Points the exchange at another URL; the stored request body is dropped.
    void SetUrl(const QvString& strUrl);
    const QvString& GetUrl() const { return m_strUrl; }

    // A null pointer returns false and keeps the stored body.
    bool SetBody(const unsigned char* pData, unsigned nLen);
    bool SetHeaders(const QvString& strHeaders);

    // Runs the request: 1, or a negative code (see GetErrorDocument). strHeaderBlock holds
    // header lines separated by CR LF; pData is sent ahead of the stored body.
    int Execute(const QvString& strVerb, const QvString& strHeaderBlock,
                const unsigned char* pData = nullptr, unsigned nLen = 0);

    QvString GetResponseText() const { return m_strResponseText; }
    const QvString& GetRawHeaders() const { return m_strRawHeaders; }
    const QvString& GetCharset() const { return m_strCharset; }
    // The most recent Content-Length seen by this exchange; it may be an earlier response's.
    std::uint64_t GetContentLength() const { return m_nContentLength; }
    // True when the last response carried a Content-Length of its own, and its value.
    bool LastResponseHadLength() const { return m_bLastHadLength; }
    std::uint64_t GetLastOwnLength() const { return m_nLastOwnLength; }
    const unsigned char* GetResponseBytes() const { return m_arrResponse.data(); }
    unsigned GetBytesReceived() const { return m_nBytesReceived; }
    // True when the body of the last response ended before its own Content-Length.
    bool LastResponseWasShort() const { return m_bLastWasShort; }

    // The JSON error document of a result code; empty for codes without one.
    static QvString GetErrorDocument(int nCode);

private:
    struct CurlDeleter {
        void operator()(void* pHandle) const;
    };
    struct Attempt;

    int Perform(const std::string& strVerb, const std::string& strUrl, const std::string& strScheme,
                const std::vector<unsigned char>& arrPayload,
                const std::vector<std::string>& arrHeaderLines);
    void BeginResponse(Attempt& attempt);
    bool AppendBody(Attempt& attempt, const char* pData, std::size_t nLen);
    void ReportProgress() const;
    // Decodes the response; false when the attempt must be repeated.
    bool FinishResponse(Attempt& attempt, const std::string& strVerb);
    static std::size_t OnHeader(char* pData, std::size_t nSize, std::size_t nCount, void* pUser);
    static std::size_t OnBody(char* pData, std::size_t nSize, std::size_t nCount, void* pUser);

    std::unique_ptr<void, CurlDeleter> m_pSession;
    QvString m_strUrl;
    QvString m_strRawHeaders;
    QvString m_strResponseText;
    QvString m_strCharset;
    std::vector<unsigned char> m_arrResponse;
    unsigned m_nBytesReceived = 0;
    QvHttpWorkItem* m_pOwner;
    std::uint64_t m_nContentLength = 0;
    bool m_bLastHadLength = false;
    std::uint64_t m_nLastOwnLength = 0;
    bool m_bLastWasShort = false;
    std::vector<unsigned char> m_arrBody;
    QvString m_strHeaders;
    const QvString m_strUserAgent{u"QvHttpClient"};
    static constexpr long kConnectTimeoutMs = 60000;
    static constexpr long kSendTimeoutMs = 30000;
    static constexpr long kReceiveTimeoutMs = 30000;
};
