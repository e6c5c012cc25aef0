#include "search/CQvFileMng.h"

#include "foundation/QvPath.h"
#include "search/QvFindWalk.h"
#include "search/QvTreeOps.h"

CQvFileMng* CQvFileMng::GetInstance() {
    static CQvFileMng* const s_pInstance = new CQvFileMng();
    return s_pInstance;
}

void CQvFileMng::FindFiles(const QvString* strPath, QvStringArray* arrFileResult,
                           QvStringArray* arrDirResult, const QvStringArray* arrNameFilter,
                           const QvStringArray* arrExtFilter, const QvStringArray* arrDirFilter,
                           bool bIncludeSub, const QvEvent* pStopSignal) {
    if (strPath == nullptr || arrFileResult == nullptr || arrDirResult == nullptr)
        return;
    const QvStringArray none;
    qv::QvFindWalk walk(arrNameFilter != nullptr ? *arrNameFilter : none,
                        arrExtFilter != nullptr ? *arrExtFilter : none,
                        arrDirFilter != nullptr ? *arrDirFilter : none, *arrFileResult,
                        *arrDirResult, m_pDelegate, bIncludeSub);
    walk.Run(*strPath, pStopSignal);
}

bool CQvFileMng::MakeDirs(const QvString& strPath) {
    return qv::MakeDirChain(strPath);
}

bool CQvFileMng::CopyTree(const QvString& strSource, const QvString& strDestination,
                          const QvEvent* pStopSignal) {
    return qv::CopyFolderTree(strSource, strDestination, pStopSignal);
}

bool CQvFileMng::DeleteTree(const QvString& strFolder, const QvEvent* pStopSignal,
                            bool bPumpMessages) {
    // Every long loop pumps by the same rule, whatever the caller asks.
    static_cast<void>(bPumpMessages);
    return qv::DeleteFolderContents(strFolder, pStopSignal);
}
