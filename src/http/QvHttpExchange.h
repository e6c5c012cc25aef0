// One HTTP request and its response on a libcurl handle that is kept across requests.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/QvString.h"
#include "http/IQvHttpDownloadSink.h"
#include "http/IQvHttpResponseSink.h"
#include "http/QvHttpByteBuffer.h"
#include "http/QvHttpLimits.h"
#include "http/QvHttpRequest.h"

class QvHttpWorkItem;
enum class QvHttpOutcome;

class QvHttpExchange : private IQvHttpResponseSink {
public:
    static constexpr int kResultOk = 1;
    static constexpr int kUrlEmpty = -999;
    static constexpr int kBadVerb = -998;
    static constexpr int kSessionOpenFailed = -997;
    // The URL cannot be split or sent, or the request cannot be set up on the handle.
    static constexpr int kRequestOpenFailed = -996;
    // The body passed its bound or memory ran out.
    static constexpr int kBufferGrowFailed = -995;
    static constexpr int kNoResponse = -994;

    static constexpr unsigned kFirstBufferSize = 10240;

    // What a reply is: a text, decoded into the response text, or a file, whose bytes are
    // kept as they came.
    enum class ReplyKind { Text, File };

    // pOwner (may be null) receives the progress reports; it outlives the exchange.
    QvHttpExchange(const QvString& strUrl, QvHttpWorkItem* pOwner);
    QvHttpExchange(const QvHttpExchange&) = delete;
    QvHttpExchange& operator=(const QvHttpExchange&) = delete;
    ~QvHttpExchange() override;

    // Points the exchange at another URL; the stored request body is dropped.
    void SetUrl(const QvString& strUrl);

    // A null pointer returns false and keeps the stored body.
    bool SetBody(const unsigned char* pData, unsigned nLen);
    bool SetHeaders(const QvString& strHeaders);
    // The kind of the next replies and the most bytes their bodies may hold (more gives
    // -995); a text of QvHttpLimits::kTextReplyLimit until set.
    void SetReply(ReplyKind kind, std::size_t nLimit);
    // No byte for this long ends a transfer as a failed attempt; 30 s until set.
    void SetStallLimit(std::chrono::milliseconds limit) { m_stallLimit = limit; }
    // The bodies of the next file replies go to pSink (not owned) instead of memory; null
    // keeps them here. A body in a sink is judged by its reader: the cut-off HTML rule, which
    // guards pages, does not look at it.
    void SetDownloadSink(IQvHttpDownloadSink* pSink) { m_pDownloadSink = pSink; }

    // Runs the request: 1, or a negative code (see GetErrorDocument). strHeaderBlock holds
    // header lines separated by CR LF; pData is sent ahead of the stored body. Never throws:
    // memory running out (or the owner's progress report throwing) gives -995.
    int Execute(const QvString& strVerb, const QvString& strHeaderBlock,
                const unsigned char* pData = nullptr, unsigned nLen = 0);

    // The decoded body of the last text reply; empty after a file.
    QvString GetResponseText() const { return m_strResponseText; }
    const QvString& GetRawHeaders() const { return m_strRawHeaders; }
    const QvString& GetCharset() const { return m_strCharset; }
    // The most recent Content-Length seen by this exchange; it may be an earlier response's.
    std::uint64_t GetContentLength() const { return m_nContentLength; }
    // True when the last response carried a Content-Length of its own.
    bool LastResponseHadLength() const { return m_bLastHadLength; }
    const unsigned char* GetResponseBytes() const { return m_response.Data(); }
    unsigned GetBytesReceived() const { return m_nBytesReceived; }
    // True when the body of the last response ended before its own Content-Length.
    bool LastResponseWasShort() const { return m_bLastWasShort; }
    // Hands the bytes of the last response over without copying them; the exchange keeps
    // none.
    QvHttpByteBuffer TakeResponseBytes() { return std::move(m_response); }

    // The JSON error document of a result code; empty for codes without one.
    static QvString GetErrorDocument(int nCode);

private:
    struct CurlDeleter {
        void operator()(void* pHandle) const;
    };

    int Run(const QvString& strVerb, const QvString& strHeaderBlock, const unsigned char* pData,
            unsigned nLen);
    int Perform(const QvHttpRequest& request, const std::string& strScheme);
    bool ApplyCommonOptions();
    // One attempt with its redirects: Complete when a response was kept, else what failed it.
    QvHttpOutcome RunAttempt(const QvHttpRequest& first, bool bSecureOnly);
    void UseSystemProxy(const std::string& strScheme);
    // Decodes the response; false when the attempt must be repeated.
    bool FinishResponse(const std::string& strVerb);
    void ReportProgress() const;

    bool OnResponseBegin(std::string_view rawHeaders) override;
    void OnResponseProgress() override { ReportProgress(); }
    QvHttpByteBuffer::AddResult OnResponseBytes(const char* pData, std::size_t nLen,
                                                std::size_t nLimit) override;
    // The body received so far, in memory or in the sink.
    std::size_t BodySize() const;
    bool FileToSink() const;

    std::unique_ptr<void, CurlDeleter> m_pSession;
    QvString m_strUrl;
    QvString m_strRawHeaders;
    QvString m_strResponseText;
    QvString m_strCharset;
    QvHttpByteBuffer m_response;
    IQvHttpDownloadSink* m_pDownloadSink = nullptr;
    std::size_t m_nSunk = 0;
    unsigned m_nBytesReceived = 0;
    QvHttpWorkItem* m_pOwner;
    std::uint64_t m_nContentLength = 0;
    bool m_bLastHadLength = false;
    bool m_bLastWasShort = false;
    std::vector<unsigned char> m_arrBody;
    std::vector<unsigned char> m_arrPayload;
    QvString m_strHeaders;
    ReplyKind m_replyKind = ReplyKind::Text;
    std::size_t m_nReplyLimit = QvHttpLimits::kTextReplyLimit;
    std::chrono::milliseconds m_stallLimit = QvHttpLimits::kDefaultStallLimit;
    const QvString m_strUserAgent{u"QvHttpClient"};
    static constexpr long kConnectTimeoutMs = 60000;
    static constexpr int kAttempts = 3;
    static constexpr int kMaxRedirects = 10;
};
