// The process's HTTP client: sessions, work items handed to a pool of worker threads, callbacks.
#pragma once

#include <chrono>
#include <memory>

#include "foundation/CQvAutoCriticalLock.h"
#include "foundation/QvArray.h"
#include "foundation/QvMap.h"
#include "foundation/QvString.h"
#include "http/QvASQMTPool.h"
#include "http/QvHttpCallback.h"
#include "http/QvHttpFormBody.h"
#include "http/QvHttpLimits.h"
#include "http/QvHttpWorkItem.h"

struct _tag_HttpSessionInfo {
    QvString m_strBaseUrl;  // scheme, host and port, without a trailing slash
};

class QvHttpClient {
public:
    // Request indices run from 0 to 256.
    static constexpr int kMaxWorkItems = 257;

    // The process-wide client, created on first use and never destroyed. Its pool of worker
    // threads starts with the first request, so registering sessions at start-up costs none.
    static QvHttpClient* GetInstance();

    QvHttpClient();
    QvHttpClient(const QvHttpClient&) = delete;
    QvHttpClient& operator=(const QvHttpClient&) = delete;
    // Waits for running requests; queued ones are dropped without a callback.
    virtual ~QvHttpClient();

    // 1, or -1 for an empty URL (nothing is stored then).
    int AddSession(int nSessionIdx, const QvString& strBaseUrl);

    // The request index, or -1 when the session is unknown or all work items are busy.
    int PostFormRequest(int nSessionIdx, const QvString& strPath, const QvString& strHttpConHead,
                        const QvHttpFormData& mapFormData, const QvString& strOnlyReturn,
                        QvHttpCallback pfnCallback, void* pUserData);

    // One GET per non-empty path; waits in 100 ms steps for a free work item. The index of
    // the last request, or -1 when the session is unknown or no path was submitted. With
    // pSink (one path only; not owned, kept until the final callback) the file goes there
    // instead of memory.
    int GetFileDownload(int nSessionIdx, const QvArray<QvString>& arrFilePath,
                        const QvString& strHttpConHead, const QvString& strOnlyReturn,
                        QvHttpCallback pfnCallback, void* pUserData,
                        IQvHttpDownloadSink* pSink = nullptr);

    int GetWorkItemCount();

    // The bound of a downloaded file in MiB (the setting "downloadlimitmb", 1024 until set;
    // at most 2 GiB - 1 bytes, the most a callback length can carry); a larger file ends
    // with -995. A count below 1 is refused with false and changes nothing. Applies to
    // requests submitted afterwards.
    bool SetDownloadLimitMb(int nMb);
    // How long a transfer may go without a byte before it is a failed attempt (30 s until
    // set); applies to requests submitted afterwards.
    void SetStallLimit(std::chrono::milliseconds limit);
    QvHttpLimits GetLimits();

private:
    using Pool = QvASQMTPool<QvHttpWorkItem*>;

    QvHttpWorkItem* GetIdleWorkItem();
    // Hands the item to the pool, which starts with the first item.
    void Submit(QvHttpWorkItem* pItem);
    bool LookupBaseUrl(int nSessionIdx, QvString& strBaseUrl);

    QvCriticalSection m_csLock;
    QvMap<int, _tag_HttpSessionInfo> m_mapSession;
    QvArray<std::unique_ptr<QvHttpWorkItem>> m_arrWorkItem;
    int m_nLastIndex = -1;
    QvHttpLimits m_limits;
    // Last, so that it stops its workers before the items they run go away.
    std::unique_ptr<Pool> m_pPool;
};
