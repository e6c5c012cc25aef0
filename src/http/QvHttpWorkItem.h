// One request of the HTTP client: its settings, its kept exchange and the delivery of its outcome.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "foundation/QvString.h"
#include "http/QvHttpByteBuffer.h"
#include "http/QvHttpCallback.h"
#include "http/QvHttpExchange.h"
#include "http/QvHttpFormBody.h"
#include "http/QvHttpLimits.h"

class QvHttpWorkItem {
public:
    explicit QvHttpWorkItem(int nReqIdx) : m_nReqIdx(nReqIdx) {}
    QvHttpWorkItem(const QvHttpWorkItem&) = delete;
    QvHttpWorkItem& operator=(const QvHttpWorkItem&) = delete;
    virtual ~QvHttpWorkItem();

    // Runs the item once and delivers its callback; false only without an item. Never throws:
    // memory running out before the outcome is delivered gives the -995 document.
    static bool Execute(QvHttpWorkItem* pItem);

    // Both prepare a reserved item, dropping what the previous request left in it.
    void SetupFormRequest(const QvString& strUrl, const QvString& strHttpConHead, int nReqType,
                          int nDataType, const QvHttpFormData& mapFormData,
                          const QvString& strOnlyReturn, QvHttpCallback pfnCallback,
                          void* pUserData);
    // With pSink (not owned, kept until the final callback) the file goes there, and the
    // final callback carries a null pointer with the byte count.
    void SetupDownload(const QvString& strUrl, const QvString& strHttpConHead, int nReqType,
                       int nDataType, const unsigned char* pSendData, int nSendLen,
                       const QvString& strOnlyReturn, QvHttpCallback pfnCallback, void* pUserData,
                       IQvHttpDownloadSink* pSink = nullptr);
    // The bounds of the prepared request (the defaults until set).
    void SetLimits(const QvHttpLimits& limits) { m_limits = limits; }

    // Test and set in one step; the client calls it under its lock.
    bool TryReserve() { return !m_bBusy.exchange(true, std::memory_order_acq_rel); }
    void Release() { m_bBusy.store(false, std::memory_order_release); }
    bool IsBusy() const { return m_bBusy.load(std::memory_order_acquire); }
    int GetReqIdx() const { return m_nReqIdx; }

    // From the exchange while the response is read.
    void OnExchangeProgress(double dPercent);

    // The descriptor text: {"reqidx":N,"baseurl":"...","headinfo":"...",...}.
    static QvString MakeReqInfo(int nReqIdx, const QvString& strBaseUrl,
                                const QvString& strHeadInfo, const QvString& strHttpConHead,
                                int nReqType, int nDataType, const QvString& strOnlyReturn);

private:
    void PrepareUrl(const QvString& strUrl);
    void StoreCommon(const QvString& strHttpConHead, int nReqType, int nDataType,
                     const QvString& strOnlyReturn, QvHttpCallback pfnCallback, void* pUserData);
    void Run() noexcept;
    void RunRequest();
    void RunFormPost();
    void RunFileGet(const QvString& strHeader);
    void DeliverResult();
    void Deliver(const void* pRecvData, int nRecvLen);
    // The -995 document in place of an outcome that could not be delivered, unless the final
    // callback has already begun.
    void DeliverOutOfMemory() noexcept;

    QvString m_strBaseUrl;
    QvString m_strHeadInfo;
    QvString m_strHttpConHead;
    QvString m_strOnlyReturn;
    QvString m_strReqInfo;
    std::vector<unsigned char> m_arrSendData;
    QvString m_strBoundary;
    QvHttpFormData m_mapFormData;
    const int m_nReqIdx;
    int m_nReqType = 0;
    int m_nDataType = 0;
    std::atomic<bool> m_bBusy{false};
    QvHttpCallback m_pfnCallback = nullptr;
    QvString m_strResult;
    QvHttpByteBuffer m_arrRecvData;
    void* m_pUserData = nullptr;
    IQvHttpDownloadSink* m_pDownloadSink = nullptr;
    std::unique_ptr<QvHttpExchange> m_pExchange;
    QvHttpLimits m_limits;
    bool m_bFinalBegun = false;
};
