/*
 * Passes searches and folder tree work on to the walk and tree functions, adding the settings
 * stored in this object. FindFiles chooses between a plain walk and one that reads ahead; the tree
 * calls turn a numeric result into a bool and errno. Delegate, path bytes, thread count and
 * options must therefore be set before FindFiles is called.
 */
#include "search/CQvFileMng.h"

#include <cerrno>

#include "foundation/QvPath.h"
#include "search/QvFindWalk.h"
#include "search/QvReadAheadWalk.h"
#include "search/QvTreeOps.h"

CQvFileMng* CQvFileMng::GetInstance() {
    // Created at the first call and never deleted, so it stays usable while other static objects
    // are destroyed at exit.
    static CQvFileMng* const s_pInstance = new CQvFileMng();
    return s_pInstance;
}

void CQvFileMng::FindFiles(const QvString* strPath, QvStringArray* arrFileResult,
                           QvStringArray* arrDirResult, const QvStringArray* arrNameFilter,
                           const QvStringArray* arrExtFilter, const QvStringArray* arrDirFilter,
                           bool bIncludeSub, const QvEvent* pStopSignal) {
    if (strPath == nullptr || arrFileResult == nullptr || arrDirResult == nullptr)
        return;
    // Stands in for each filter list that is null. The references below may point to it, so it
    // must outlive the walk.
    const QvStringArray none;
    const QvStringArray& names = arrNameFilter != nullptr ? *arrNameFilter : none;
    const QvStringArray& exts = arrExtFilter != nullptr ? *arrExtFilter : none;
    const QvStringArray& dirs = arrDirFilter != nullptr ? *arrDirFilter : none;
    // Without subfolders there is only the one folder: nothing to read ahead.
    if (m_nSearchThreads > 1 && bIncludeSub) {
        // Takes the same filters, result lists, delegate and options as the plain walk, plus the
        // number of threads.
        qv::QvReadAheadWalk walk(names, exts, dirs, *arrFileResult, *arrDirResult, m_pDelegate,
                                 static_cast<unsigned>(m_nSearchThreads), m_options);
        walk.SetReadersFromStart(m_bReadersFromStart);
        walk.SetPathBytes(m_pPathBytes);
        walk.Run(*strPath, pStopSignal);
        return;
    }
    qv::QvFindWalk walk(names, exts, dirs, *arrFileResult, *arrDirResult, m_pDelegate, bIncludeSub,
                        m_options);
    walk.SetPathBytes(m_pPathBytes);
    walk.Run(*strPath, pStopSignal);
}

bool CQvFileMng::MakeDirs(const QvString& strPath) {
    return qv::MakeDirChain(strPath);
}

namespace {

bool Succeeded(int nResult) {
    // errno is set first, from the code the tree function returned; only the code 0 counts as
    // success.
    errno = qv::platform::CopyResultErrno(nResult);
    return nResult == 0;
}

}  // namespace

bool CQvFileMng::CopyTree(const QvString& strSource, const QvString& strDestination,
                          const QvEvent* pStopSignal) {
    qv::QvTreeCopyRules rules;
    // The stop signal is the only rule changed from its default here, as in DeleteTree.
    rules.pStop = pStopSignal;
    return Succeeded(qv::CopyFolderTree(strSource, strDestination, rules));
}

bool CQvFileMng::DeleteTree(const QvString& strFolder, const QvEvent* pStopSignal,
                            bool bPumpMessages) {
    // Every long loop pumps by the same rule, whatever the caller asks.
    static_cast<void>(bPumpMessages);
    qv::QvTreeDeleteRules rules;
    rules.pStop = pStopSignal;
    return Succeeded(qv::DeleteFolderContents(strFolder, rules));
}
