// The file manager: the search walk and the copy and delete of folder trees.
#pragma once

#include "foundation/QvString.h"
#include "foundation/QvStringArray.h"
#include "search/IQvFileMngEventDelegate.h"

class QvEvent;

class CQvFileMng {
public:
    // The process-wide instance, shared by the search and the result window's operations.
    static CQvFileMng* GetInstance();

    CQvFileMng() = default;
    CQvFileMng(const CQvFileMng&) = delete;
    CQvFileMng& operator=(const CQvFileMng&) = delete;
    virtual ~CQvFileMng() = default;

    // The sink is not owned; null means hits are collected without notification.
    void SetEventDelegate(IQvFileMngEventDelegate* pDelegate) { m_pDelegate = pDelegate; }
    IQvFileMngEventDelegate* GetEventDelegate() const { return m_pDelegate; }

    // Walks strPath depth first and appends the full paths of matching files and folders to
    // the result lists, in the order the file system lists them. Folders that cannot be
    // listed are skipped (and reported to the delegate's onFindError). A set pStopSignal,
    // read before every entry, ends the walk with the results found so far.
    void FindFiles(const QvString* strPath, QvStringArray* arrFileResult,
                   QvStringArray* arrDirResult, const QvStringArray* arrNameFilter,
                   const QvStringArray* arrExtFilter, const QvStringArray* arrDirFilter,
                   bool bIncludeSub, const QvEvent* pStopSignal = nullptr);

    bool MakeDirs(const QvString& strPath);
    // Copies the folder strSource with its contents into strDestination; true on complete
    // success. Names beginning with "." are not copied. A destination inside the source
    // fails at once and copies nothing.
    bool CopyTree(const QvString& strSource, const QvString& strDestination,
                  const QvEvent* pStopSignal);
    // Deletes everything inside strFolder (not the folder itself) except names beginning
    // with "."; links are removed, never followed. True on complete success.
    bool DeleteTree(const QvString& strFolder, const QvEvent* pStopSignal, bool bPumpMessages);

private:
    IQvFileMngEventDelegate* m_pDelegate = nullptr;
};
