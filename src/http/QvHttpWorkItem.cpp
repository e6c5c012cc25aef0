#include "http/QvHttpWorkItem.h"

#include <algorithm>

namespace {

const char16_t* ReqTypeName(int nReqType) {
    static constexpr const char16_t* kNames[] = {u"GET", u"POST", u"PUT", u"DELETE"};
    return nReqType >= 0 && nReqType < 4 ? kNames[nReqType] : u"";
}

const char16_t* DataTypeName(int nDataType) {
    static constexpr const char16_t* kNames[] = {u"String", u"Json", u"Xml", u"File"};
    return nDataType >= 0 && nDataType < 4 ? kNames[nDataType] : u"";
}

// The text as the contents of a JSON string, so a quote or a control character in a URL or
// tag cannot break the descriptor.
QvString JsonEscaped(const QvString& strText) {
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    QvString strOut(u"");
    for (const char16_t unit : strText.View()) {
        switch (unit) {
            case u'"':
                strOut.Append(u"\\\"");
                break;
            case u'\\':
                strOut.Append(u"\\\\");
                break;
            case u'\n':
                strOut.Append(u"\\n");
                break;
            case u'\r':
                strOut.Append(u"\\r");
                break;
            case u'\t':
                strOut.Append(u"\\t");
                break;
            default:
                if (unit < 0x20) {
                    const char16_t escape[] = {
                        u'\\', u'u', u'0', u'0', kHex[unit >> 4], kHex[unit & 0xF], 0};
                    strOut.Append(escape);
                } else {
                    strOut.AppendChar(unit);
                }
        }
    }
    return strOut;
}

}  // namespace

QvHttpWorkItem::~QvHttpWorkItem() = default;

bool QvHttpWorkItem::Execute(QvHttpWorkItem* pItem) {
    if (pItem == nullptr)
        return false;
    pItem->Run();
    return true;
}

QvString QvHttpWorkItem::MakeReqInfo(int nReqIdx, const QvString& strBaseUrl,
                                     const QvString& strHeadInfo, const QvString& strHttpConHead,
                                     int nReqType, int nDataType, const QvString& strOnlyReturn) {
    QvString strInfo;
    strInfo.Format(
        u"{\"reqidx\":%d,\"baseurl\":\"%s\",\"headinfo\":\"%s\",\"httpconhead\":\"%s\","
        u"\"reqtype\":\"%s\",\"datatype\":\"%s\",\"onlyreturn\":\"%s\"}",
        nReqIdx, JsonEscaped(strBaseUrl), JsonEscaped(strHeadInfo), JsonEscaped(strHttpConHead),
        ReqTypeName(nReqType), DataTypeName(nDataType), JsonEscaped(strOnlyReturn));
    return strInfo;
}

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

void QvHttpWorkItem::StoreCommon(const QvString& strHttpConHead, int nReqType, int nDataType,
                                 const QvString& strOnlyReturn, QvHttpCallback pfnCallback,
                                 void* pUserData) {
    m_strHttpConHead = strHttpConHead;
    m_nReqType = nReqType;
    m_nDataType = nDataType;
    m_pfnCallback = pfnCallback;
    m_strOnlyReturn = strOnlyReturn;
    m_pUserData = pUserData;
    m_arrSendData.clear();
    m_mapFormData.RemoveAll();
    m_arrRecvData.clear();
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
                                   QvHttpCallback pfnCallback, void* pUserData) {
    PrepareUrl(strUrl);
    StoreCommon(strHttpConHead, nReqType, nDataType, strOnlyReturn, pfnCallback, pUserData);
    if (pSendData != nullptr && nSendLen > 0)
        m_arrSendData.assign(pSendData, pSendData + nSendLen);
}

void QvHttpWorkItem::OnExchangeProgress(double dPercent) {
    if (m_pfnCallback == nullptr || m_pUserData == nullptr)
        return;
    m_pfnCallback(m_pUserData, m_nReqType, m_nDataType, m_strReqInfo.GetString(),
                  m_strReqInfo.GetLength(), 1,
                  m_arrSendData.empty() ? nullptr : m_arrSendData.data(),
                  static_cast<int>(m_arrSendData.size()), nullptr, static_cast<int>(dPercent));
}

void QvHttpWorkItem::Deliver(const void* pRecvData, int nRecvLen) {
    if (m_pfnCallback == nullptr || m_pUserData == nullptr)
        return;
    m_pfnCallback(m_pUserData, m_nReqType, m_nDataType, m_strReqInfo.GetString(),
                  m_strReqInfo.GetLength(), 0,
                  m_arrSendData.empty() ? nullptr : m_arrSendData.data(),
                  static_cast<int>(m_arrSendData.size()), pRecvData, nRecvLen);
}

void QvHttpWorkItem::Run() {
    const QvString strHeader = m_strHttpConHead;
    m_strReqInfo = MakeReqInfo(m_nReqIdx, m_strBaseUrl, m_strHeadInfo, m_strHttpConHead, m_nReqType,
                               m_nDataType, m_strOnlyReturn);
    if (!m_pExchange) {
        m_strResult = QvHttpExchange::GetErrorDocument(QvHttpExchange::kUrlEmpty);
        Deliver(m_strResult.GetString(), m_strResult.GetLength());
    } else if (m_nReqType == 1 && m_nDataType == 4) {
        RunFormPost();
    } else if (m_nReqType == 0 && m_nDataType == 3) {
        RunFileGet(strHeader);
    } else {
        m_strResult = QvHttpExchange::GetErrorDocument(QvHttpExchange::kBadVerb);
        Deliver(m_strResult.GetString(), m_strResult.GetLength());
    }
    Release();
}

void QvHttpWorkItem::RunFormPost() {
    m_strBoundary.MakeRandom();
    const std::vector<unsigned char> body = QvHttpFormBody::Build(m_strBoundary, m_mapFormData);
    if (!body.empty())
        m_pExchange->SetBody(body.data(), static_cast<unsigned>(body.size()));
    // The content type replaces the caller's header lines: a form POST sends none of them.
    m_pExchange->SetHeaders(QvHttpFormBody::ContentTypeHeader(m_strBoundary));
    const int nResult =
        m_pExchange->Execute(u"POST", QvHttpFormBody::LengthHeader(static_cast<int>(body.size())));
    m_strResult = nResult == QvHttpExchange::kResultOk ? m_pExchange->GetResponseText()
                                                       : QvHttpExchange::GetErrorDocument(nResult);
    Deliver(m_strResult.GetString(), m_strResult.GetLength());
}

void QvHttpWorkItem::RunFileGet(const QvString& strHeader) {
    if (!m_arrSendData.empty()) {
        m_pExchange->SetBody(m_arrSendData.data(), static_cast<unsigned>(m_arrSendData.size()));
    }
    int nResult = m_pExchange->Execute(u"GET", strHeader);
    // A body that ended before its own Content-Length is a broken file, never a payload.
    if (nResult == QvHttpExchange::kResultOk && m_pExchange->LastResponseWasShort()) {
        nResult = QvHttpExchange::kNoResponse;
    }
    if (nResult != QvHttpExchange::kResultOk) {
        m_strResult = QvHttpExchange::GetErrorDocument(nResult);
        Deliver(m_strResult.GetString(), m_strResult.GetLength());
        return;
    }
    std::size_t nLen = m_pExchange->GetBytesReceived();
    if (m_pExchange->LastResponseHadLength()) {
        nLen = static_cast<std::size_t>(
            std::min<std::uint64_t>(nLen, m_pExchange->GetLastOwnLength()));
    }
    const unsigned char* pBytes = m_pExchange->GetResponseBytes();
    m_arrRecvData.assign(pBytes, pBytes + nLen);
    // An empty file still arrives as data, not as the null pointer of a progress report.
    static const unsigned char kNoBytes = 0;
    Deliver(m_arrRecvData.empty() ? &kNoBytes : m_arrRecvData.data(),
            static_cast<int>(m_arrRecvData.size()));
}
