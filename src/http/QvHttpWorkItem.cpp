/*
 * Runs one HTTP request at a time on a reusable item and reports it through a plain callback. A
 * Setup method stores the settings and points the kept exchange at the URL; Execute then runs the
 * request, delivers a result or an error document, and releases the item. The request and data
 * type pick the path: a multipart form POST with a text reply, or a file GET whose bytes go to a
 * sink or into the callback. Reservation comes before setup and setup before Execute, since all of
 * them share the item's members.
 */
#include "http/QvHttpWorkItem.h"

#include <json/json.h>

#include <algorithm>
#include <string>

namespace {

// A type outside the table gives the empty text instead of reading past the array.
const char16_t* ReqTypeName(int nReqType) {
    static constexpr const char16_t* kNames[] = {u"GET", u"POST", u"PUT", u"DELETE"};
    return nReqType >= 0 && nReqType < 4 ? kNames[nReqType] : u"";
}

// Type 4, which RunRequest uses for form posts, has no entry here, so the descriptor of a form
// post carries an empty "datatype".
const char16_t* DataTypeName(int nDataType) {
    static constexpr const char16_t* kNames[] = {u"String", u"Json", u"Xml", u"File"};
    return nDataType >= 0 && nDataType < 4 ? kNames[nDataType] : u"";
}

// The text as a JSON string, quotes included, written by the JSON library so that a quote or
// a control character in a URL or tag cannot break the descriptor; other characters stay
// as they are.
std::string JsonQuoted(const QvString& strText) {
    // Built once on first use and only read afterwards; the language makes the initialization of a
    // local static thread-safe, so items on several workers can share it.
    static const Json::StreamWriterBuilder kWriter = [] {
        Json::StreamWriterBuilder builder;
        builder["emitUTF8"] = true;
        return builder;
    }();
    return Json::writeString(kWriter, Json::Value(strText.ToUtf8String()));
}

}  // namespace

QvHttpWorkItem::~QvHttpWorkItem() = default;

// The result says only that there was an item to run. A failed request also returns true, and its
// error reaches the caller through the callback.
bool QvHttpWorkItem::Execute(QvHttpWorkItem* pItem) {
    if (pItem == nullptr)
        return false;
    pItem->Run();
    return true;
}

QvString QvHttpWorkItem::MakeReqInfo(int nReqIdx, const QvString& strBaseUrl,
                                     const QvString& strHeadInfo, const QvString& strHttpConHead,
                                     int nReqType, int nDataType, const QvString& strOnlyReturn) {
    // The members keep the order the descriptor's readers know, reqidx first.
    const std::string strInfo = "{\"reqidx\":" + std::to_string(nReqIdx) +
                                ",\"baseurl\":" + JsonQuoted(strBaseUrl) +
                                ",\"headinfo\":" + JsonQuoted(strHeadInfo) +
                                ",\"httpconhead\":" + JsonQuoted(strHttpConHead) +
                                ",\"reqtype\":" + JsonQuoted(QvString(ReqTypeName(nReqType))) +
                                ",\"datatype\":" + JsonQuoted(QvString(DataTypeName(nDataType))) +
                                ",\"onlyreturn\":" + JsonQuoted(strOnlyReturn) + "}";
    QvString strOut;
    strOut.AssignUtf8(strInfo.data(), static_cast<int>(strInfo.size()));
    return strOut;
}

// An unchanged URL leaves the exchange untouched; a new one is passed to the existing exchange,
// which is created once per item. The emptiness test lets an empty URL on a fresh item still
// create an exchange, so Run finds none only when no Setup method was called.
void QvHttpWorkItem::PrepareUrl(const QvString& strUrl) {
    if (!m_strBaseUrl.IsEmpty() && m_strBaseUrl == strUrl)
        return;
    m_strBaseUrl = strUrl;
    if (!m_pExchange) {
        m_pExchange = std::make_unique<QvHttpExchange>(strUrl, this);
    } else {
        m_pExchange->SetUrl(strUrl);
    }
}

// Resets everything that belongs to one request, so a form post cannot inherit the sink or the
// send data of an earlier download. The Setup methods must call it before they store their own
// form data, send data or sink, because it clears all three.
void QvHttpWorkItem::StoreCommon(const QvString& strHttpConHead, int nReqType, int nDataType,
                                 const QvString& strOnlyReturn, QvHttpCallback pfnCallback,
                                 void* pUserData) {
    m_strHttpConHead = strHttpConHead;
    m_nReqType = nReqType;
    m_nDataType = nDataType;
    m_pfnCallback = pfnCallback;
    m_strOnlyReturn = strOnlyReturn;
    m_pUserData = pUserData;
    m_pDownloadSink = nullptr;
    m_arrSendData.clear();
    m_mapFormData.RemoveAll();
    m_arrRecvData.Clear();
}

void QvHttpWorkItem::SetupFormRequest(const QvString& strUrl, const QvString& strHttpConHead,
                                      int nReqType, int nDataType,
                                      const QvHttpFormData& mapFormData,
                                      const QvString& strOnlyReturn, QvHttpCallback pfnCallback,
                                      void* pUserData) {
    PrepareUrl(strUrl);
    StoreCommon(strHttpConHead, nReqType, nDataType, strOnlyReturn, pfnCallback, pUserData);
    m_mapFormData = mapFormData;
}

void QvHttpWorkItem::SetupDownload(const QvString& strUrl, const QvString& strHttpConHead,
                                   int nReqType, int nDataType, const unsigned char* pSendData,
                                   int nSendLen, const QvString& strOnlyReturn,
                                   QvHttpCallback pfnCallback, void* pUserData,
                                   IQvHttpDownloadSink* pSink) {
    PrepareUrl(strUrl);
    StoreCommon(strHttpConHead, nReqType, nDataType, strOnlyReturn, pfnCallback, pUserData);
    m_pDownloadSink = pSink;
    if (pSendData != nullptr && nSendLen > 0)
        m_arrSendData.assign(pSendData, pSendData + nSendLen);
}

// Progress differs from the final report by the 1 after the descriptor, a null data pointer and
// the percentage in place of the length; the cast drops fractions, so 99.9 is reported as 99.
// Without user data there is no callback at all, here as in Deliver.
void QvHttpWorkItem::OnExchangeProgress(double dPercent) {
    if (m_pfnCallback == nullptr || m_pUserData == nullptr)
        return;
    m_pfnCallback(m_pUserData, m_nReqType, m_nDataType, m_strReqInfo.GetString(),
                  m_strReqInfo.GetLength(), 1,
                  m_arrSendData.empty() ? nullptr : m_arrSendData.data(),
                  static_cast<int>(m_arrSendData.size()), nullptr, static_cast<int>(dPercent));
}

void QvHttpWorkItem::Deliver(const void* pRecvData, int nRecvLen) {
    // Set before the callback is entered, not after it returns: if the callback throws,
    // DeliverOutOfMemory sees the flag and does not report the same request a second time.
    m_bFinalBegun = true;
    if (m_pfnCallback == nullptr || m_pUserData == nullptr)
        return;
    m_pfnCallback(m_pUserData, m_nReqType, m_nDataType, m_strReqInfo.GetString(),
                  m_strReqInfo.GetLength(), 0,
                  m_arrSendData.empty() ? nullptr : m_arrSendData.data(),
                  static_cast<int>(m_arrSendData.size()), pRecvData, nRecvLen);
}

void QvHttpWorkItem::DeliverResult() {
    Deliver(m_strResult.GetString(), m_strResult.GetLength());
}

// The fallback when RunRequest threw. It does nothing once a final callback has begun; otherwise
// it frees the received bytes, both the item's and the exchange's, and then builds the error
// document. A second exception is swallowed, since one leaving a noexcept method would terminate
// the process.
void QvHttpWorkItem::DeliverOutOfMemory() noexcept {
    if (m_bFinalBegun)
        return;
    try {
        // What the request held goes first, so that the document can be made.
        m_arrRecvData.Clear();
        if (m_pExchange)
            (void)m_pExchange->TakeResponseBytes();
        m_strResult = QvHttpExchange::GetErrorDocument(QvHttpExchange::kBufferGrowFailed);
        DeliverResult();
    } catch (...) {
        // Nothing more can be reported; the item must still be freed.
    }
}

// Clears the flag of the previous run, then makes sure that every path ends in Release, whether
// the request succeeded, failed or threw.
void QvHttpWorkItem::Run() noexcept {
    m_bFinalBegun = false;
    try {
        RunRequest();
    } catch (...) {
        // Memory ran out, or the caller's callback threw: neither may end the worker.
        DeliverOutOfMemory();
    }
    // Must stay the last step: once the flag drops, another thread may reserve the item and
    // overwrite its members, so nothing here may touch them afterwards.
    Release();
}

void QvHttpWorkItem::RunRequest() {
    const QvString strHeader = m_strHttpConHead;
    // Made before any transfer starts, because progress callbacks already pass this text; they and
    // the final callback receive a pointer into m_strReqInfo.
    m_strReqInfo = MakeReqInfo(m_nReqIdx, m_strBaseUrl, m_strHeadInfo, m_strHttpConHead, m_nReqType,
                               m_nDataType, m_strOnlyReturn);
    if (!m_pExchange) {
        m_strResult = QvHttpExchange::GetErrorDocument(QvHttpExchange::kUrlEmpty);
        DeliverResult();
        return;
    }
    m_pExchange->SetStallLimit(m_limits.stallLimit);
    // Only two pairs are served: 1 with 4 is the form post and 0 with 3 the file download. Any
    // other pair, such as 0 with 1, ends in the kBadVerb document without a transfer.
    if (m_nReqType == 1 && m_nDataType == 4) {
        RunFormPost();
    } else if (m_nReqType == 0 && m_nDataType == 3) {
        RunFileGet(strHeader);
    } else {
        m_strResult = QvHttpExchange::GetErrorDocument(QvHttpExchange::kBadVerb);
        DeliverResult();
    }
}

void QvHttpWorkItem::RunFormPost() {
    // The boundary is drawn anew for each post and must not change until the headers are made: the
    // body and the content type header have to name the same one, or the server cannot find the
    // parts.
    m_strBoundary.MakeRandom();
    const std::vector<unsigned char> body = QvHttpFormBody::Build(m_strBoundary, m_mapFormData);
    if (!body.empty())
        m_pExchange->SetBody(body.data(), static_cast<unsigned>(body.size()));
    // The content type replaces the caller's header lines: a form POST sends none of them.
    m_pExchange->SetHeaders(QvHttpFormBody::ContentTypeHeader(m_strBoundary));
    m_pExchange->SetReply(QvHttpExchange::ReplyKind::Text, m_limits.nTextReplyLimit);
    m_pExchange->SetDownloadSink(nullptr);
    // The length header is computed from the same vector that serves as the body, so the two
    // agree.
    const int nResult =
        m_pExchange->Execute(u"POST", QvHttpFormBody::LengthHeader(static_cast<int>(body.size())));
    m_strResult = nResult == QvHttpExchange::kResultOk ? m_pExchange->GetResponseText()
                                                       : QvHttpExchange::GetErrorDocument(nResult);
    DeliverResult();
}

void QvHttpWorkItem::RunFileGet(const QvString& strHeader) {
    if (!m_arrSendData.empty()) {
        m_pExchange->SetBody(m_arrSendData.data(), static_cast<unsigned>(m_arrSendData.size()));
    }
    m_pExchange->SetReply(QvHttpExchange::ReplyKind::File, m_limits.nDownloadLimit);
    m_pExchange->SetDownloadSink(m_pDownloadSink);
    const int nResult = m_pExchange->Execute(u"GET", strHeader);
    // The exchange stays with the item for later requests, while the sink is only promised until
    // the final callback, so the pointer is dropped before anything is delivered.
    m_pExchange->SetDownloadSink(nullptr);
    if (nResult != QvHttpExchange::kResultOk) {
        // Whatever arrived of a broken file is of no use to anybody; it is not kept.
        (void)m_pExchange->TakeResponseBytes();
        m_strResult = QvHttpExchange::GetErrorDocument(nResult);
        DeliverResult();
        return;
    }
    // The bytes already went to the sink, so the callback gets a null pointer and the count. It is
    // still recognizable as final by the 0 that Deliver passes where progress passes 1.
    if (m_pDownloadSink != nullptr) {
        Deliver(nullptr, static_cast<int>(m_pExchange->GetBytesReceived()));
        return;
    }
    // Only a complete body gets here; it becomes the payload without a second copy.
    m_arrRecvData = m_pExchange->TakeResponseBytes();
    // An empty file still arrives as data, not as the null pointer of a progress report.
    static const unsigned char kNoBytes = 0;
    // The payload points into m_arrRecvData, which keeps the bytes until the next setup clears
    // them.
    Deliver(m_arrRecvData.Size() == 0 ? &kNoBytes : m_arrRecvData.Data(),
            static_cast<int>(m_arrRecvData.Size()));
}
