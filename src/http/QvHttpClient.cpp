/*
 * Turns a session index and a path into a request that runs on a worker thread. PostFormRequest
 * and GetFileDownload look up the base URL, reserve a work item, set it up, give it the current
 * limits and pass it to the pool through Submit. One lock guards the sessions, the item array, the
 * limits and the creation of the pool; methods that need it take it themselves and release it
 * before another is called.
 */
#include "http/QvHttpClient.h"

#include <chrono>

#include "foundation/QvEvent.h"

namespace {

constexpr auto kDownloadWaitStep = std::chrono::milliseconds(100);

QvString JoinUrl(const QvString& strBaseUrl, const QvString& strPath) {
    if (strPath.IsEmpty())
        return strBaseUrl;
    QvString strUrl;
    strUrl.Format(u"%s/%s", strBaseUrl, strPath);
    return strUrl;
}

}  // namespace

QvHttpClient* QvHttpClient::GetInstance() {
    // The static is initialised once even when several threads make the first call. As only a
    // pointer is static, no destructor runs at process exit.
    static QvHttpClient* const s_pInstance = new QvHttpClient();
    return s_pInstance;
}

QvHttpClient::QvHttpClient() = default;

QvHttpClient::~QvHttpClient() = default;

int QvHttpClient::AddSession(int nSessionIdx, const QvString& strBaseUrl) {
    if (strBaseUrl.IsEmpty())
        return -1;
    CQvAutoCriticalLock lock(&m_csLock);
    m_mapSession.SetAt(nSessionIdx, _tag_HttpSessionInfo{strBaseUrl});
    return 1;
}

bool QvHttpClient::LookupBaseUrl(int nSessionIdx, QvString& strBaseUrl) {
    CQvAutoCriticalLock lock(&m_csLock);
    const _tag_HttpSessionInfo* pInfo = m_mapSession.Find(nSessionIdx);
    if (pInfo == nullptr)
        return false;
    strBaseUrl = pInfo->m_strBaseUrl;
    return true;
}

int QvHttpClient::GetWorkItemCount() {
    CQvAutoCriticalLock lock(&m_csLock);
    return m_arrWorkItem.GetCount();
}

bool QvHttpClient::SetDownloadLimitMb(int nMb) {
    // Zero is the converter's sign for a refused count, so the old limit stays.
    const std::size_t nBytes = QvHttpLimits::DownloadBytesFromMb(nMb);
    if (nBytes == 0)
        return false;
    CQvAutoCriticalLock lock(&m_csLock);
    m_limits.nDownloadLimit = nBytes;
    return true;
}

void QvHttpClient::SetStallLimit(std::chrono::milliseconds limit) {
    CQvAutoCriticalLock lock(&m_csLock);
    m_limits.stallLimit = limit;
}

QvHttpLimits QvHttpClient::GetLimits() {
    CQvAutoCriticalLock lock(&m_csLock);
    return m_limits;
}

void QvHttpClient::Submit(QvHttpWorkItem* pItem) {
    Pool* pPool = nullptr;
    {
        CQvAutoCriticalLock lock(&m_csLock);
        if (!m_pPool)
            m_pPool = std::make_unique<Pool>(&QvHttpWorkItem::Execute);
        pPool = m_pPool.get();
    }
    // Pushed after the lock is released; the raw pointer stays good because the pool, once
    // created, is not replaced.
    pPool->Push(pItem);
}

QvHttpWorkItem* QvHttpClient::GetIdleWorkItem() {
    CQvAutoCriticalLock lock(&m_csLock);
    const int nCount = m_arrWorkItem.GetCount();
    // New items are made until 257 exist, even if earlier ones are idle; only then does the search
    // below reuse one. An item's index is its place in the array.
    if (nCount < kMaxWorkItems) {
        m_arrWorkItem.Add(std::make_unique<QvHttpWorkItem>(nCount));
        QvHttpWorkItem* pItem = m_arrWorkItem.GetAt(nCount).get();
        // Reserved while the lock is still held, so no other caller can pick the same item.
        pItem->TryReserve();
        m_nLastIndex = nCount;
        return pItem;
    }
    for (int i = 0; i < nCount; ++i) {
        QvHttpWorkItem* pItem = m_arrWorkItem.GetAt(i).get();
        if (pItem->TryReserve()) {
            m_nLastIndex = i;
            return pItem;
        }
    }
    return nullptr;
}

int QvHttpClient::PostFormRequest(int nSessionIdx, const QvString& strPath,
                                  const QvString& strHttpConHead, const QvHttpFormData& mapFormData,
                                  const QvString& strOnlyReturn, QvHttpCallback pfnCallback,
                                  void* pUserData) {
    QvString strBaseUrl;
    if (!LookupBaseUrl(nSessionIdx, strBaseUrl))
        return -1;
    QvHttpWorkItem* pItem = GetIdleWorkItem();
    if (pItem == nullptr)
        return -1;
    pItem->SetupFormRequest(JoinUrl(strBaseUrl, strPath), strHttpConHead, 1, 4, mapFormData,
                            strOnlyReturn, pfnCallback, pUserData);
    pItem->SetLimits(GetLimits());
    // Read before Submit: from then on a worker may run the item at the same time.
    const int nReqIdx = pItem->GetReqIdx();
    Submit(pItem);
    return nReqIdx;
}

int QvHttpClient::GetFileDownload(int nSessionIdx, const QvArray<QvString>& arrFilePath,
                                  const QvString& strHttpConHead, const QvString& strOnlyReturn,
                                  QvHttpCallback pfnCallback, void* pUserData,
                                  IQvHttpDownloadSink* pSink) {
    QvString strBaseUrl;
    if (!LookupBaseUrl(nSessionIdx, strBaseUrl))
        return -1;
    if (arrFilePath.GetCount() == 0)
        return -1;
    int nLastIdx = -1;
    for (const QvString& strPath : arrFilePath) {
        QvHttpWorkItem* pItem = GetIdleWorkItem();
        // Blocks the calling thread, without a time limit, until an item is free. Nothing sets
        // evWait, so each wait is a plain pause, and the lock is not held during it.
        while (pItem == nullptr) {
            QvEvent evWait;
            evWait.WaitFor(kDownloadWaitStep);
            pItem = GetIdleWorkItem();
        }
        if (strPath.IsEmpty()) {
            // The item was reserved before the path was looked at, so it must be given back or it
            // would stay busy for good.
            pItem->Release();
            continue;
        }
        pItem->SetupDownload(JoinUrl(strBaseUrl, strPath), strHttpConHead, 0, 3, nullptr, 0,
                             strOnlyReturn, pfnCallback, pUserData, pSink);
        pItem->SetLimits(GetLimits());
        nLastIdx = pItem->GetReqIdx();
        Submit(pItem);
    }
    return nLastIdx;
}
