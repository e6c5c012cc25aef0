// The file manager: the search walk and the copy and delete of folder trees.
#pragma once

#include <utility>

#include "foundation/QvString.h"
#include "foundation/QvStringArray.h"
#include "search/IQvFileMngEventDelegate.h"
#include "search/IQvFindPathBytes.h"
#include "search/QvSearchOptions.h"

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
    // Not owned; null (the default) for none. For a caller that writes the paths out as bytes:
    // FindFiles hands it each file result's path as the file system names it, and adds the file
    // results with empty paths; their count, the folder results and the delegate's calls stay
    // the same.
    void SetPathBytes(qv::IQvFindPathBytes* pBytes) { m_pPathBytes = pBytes; }

    // How many threads read folders ahead of FindFiles' walk: 1 (the default) walks on the
    // calling thread alone; more only change how long a search takes (the results, their
    // order and the delegate's calls stay the same). Values below 1 count as 1.
    void SetSearchThreads(int nThreads) { m_nSearchThreads = nThreads < 1 ? 1 : nThreads; }
    int GetSearchThreads() const { return m_nSearchThreads; }
    // For tests: with more than one thread, start them before the first folder even when the
    // tree is too small to gain from them.
    void SetReadersFromStart(bool bOn) { m_bReadersFromStart = bOn; }

    // What FindFiles is asked besides its filters, for every search until set again; the
    // defaults (a default-made value) are the plain search.
    void SetSearchOptions(qv::QvSearchOptions options) { m_options = std::move(options); }
    const qv::QvSearchOptions& GetSearchOptions() const { return m_options; }

    // Walks strPath depth first and appends the full paths of matching files and folders to
    // the result lists, in the order the file system lists them. Links to folders are
    // followed (unless the options say not to), but each folder is walked once, by the first
    // path that reaches it. Folders that cannot be listed are skipped (and reported to the
    // delegate's onFindError). A set pStopSignal, read before every entry, ends the walk with
    // the results found so far. The delegate is called on the calling thread only, however
    // many threads read.
    void FindFiles(const QvString* strPath, QvStringArray* arrFileResult,
                   QvStringArray* arrDirResult, const QvStringArray* arrNameFilter,
                   const QvStringArray* arrExtFilter, const QvStringArray* arrDirFilter,
                   bool bIncludeSub, const QvEvent* pStopSignal = nullptr);

    bool MakeDirs(const QvString& strPath);

    // Copies the contents of the folder strSource into strDestination (made with its missing
    // parents, named exactly as given, once the source is open), as cp -rp does: every name
    // but "." and ".." is copied, files replace files of the same name whole, keeping their
    // mode and times (as do the folders it makes), links are copied as links (never
    // followed), named pipes and sockets are made anew, never opened; nothing in the target
    // is written through a link, and a read-only file there stays. True on complete success;
    // false with errno. A link as strSource is followed; a missing source fails and makes
    // nothing, and so does a destination that is or lies inside the source. The first
    // failure ends the copy and what was copied stays; so does a set pStopSignal, also part
    // way through a large file, with false. Pending window events are dispatched.
    bool CopyTree(const QvString& strSource, const QvString& strDestination,
                  const QvEvent* pStopSignal);
    // Deletes everything inside strFolder, not the folder itself; links are removed, never
    // followed, also when a folder is swapped for one while the delete runs. True when all is
    // gone; false with the errno value of the first part that stayed. A link as strFolder
    // (also written "link/"), a file or a missing path fails and
    // deletes nothing. A part that cannot be deleted stays, its folder stops at that point,
    // the rest goes on, and the result is false; a set pStopSignal stops everything, with
    // false. Pending window events are dispatched by the one rule of long loops, whatever
    // bPumpMessages says.
    bool DeleteTree(const QvString& strFolder, const QvEvent* pStopSignal, bool bPumpMessages);

private:
    IQvFileMngEventDelegate* m_pDelegate = nullptr;
    qv::IQvFindPathBytes* m_pPathBytes = nullptr;
    int m_nSearchThreads = 1;
    bool m_bReadersFromStart = false;
    qv::QvSearchOptions m_options;
};
