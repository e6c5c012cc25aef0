// One run of the search: the depth-first walk of a folder tree with the three filter kinds.
#pragma once

#include <string>
#include <vector>

#include "foundation/QvEvent.h"
#include "foundation/QvStringArray.h"
#include "platform/DirReader.h"
#include "search/IQvFileMngEventDelegate.h"
#include "search/IQvWalkPath.h"
#include "search/QvEntryMatcher.h"
#include "search/QvFindReport.h"
#include "search/QvFolderStack.h"
#include "search/QvSearchOptions.h"
#include "search/QvWalkedFolders.h"

class CQvWinUtilFunc;

namespace qv {

class QvFindWalk final : private IQvWalkPath {
public:
    QvFindWalk(const QvStringArray& arrNameFilter, const QvStringArray& arrExtFilter,
               const QvStringArray& arrDirFilter, QvStringArray& arrFileResult,
               QvStringArray& arrDirResult, IQvFileMngEventDelegate* pSink, bool bIncludeSub,
               const QvSearchOptions& options = {});
    QvFindWalk(const QvFindWalk&) = delete;
    QvFindWalk& operator=(const QvFindWalk&) = delete;

    // Walks the folder; a folder that cannot be listed contributes nothing and is reported.
    // Each folder (device and inode) is entered once, by the first path that reaches it, and
    // only where the options let it: not excluded, on the root's device, not through a link.
    // Pending window events are dispatched along the way; a set pStop ends the walk before
    // the next entry.
    void Run(const QvString& strPath, const QvEvent* pStop = nullptr);

    // How many folders the walk keeps open at most (at least 2); for tests and measurements.
    void SetMaxOpenFolders(std::size_t nMaxOpen) { m_stack.SetMaxOpen(nMaxOpen); }
    // The each-folder-once check; off only to measure it, on a tree without links.
    void SetWalkOnce(bool bOn) { m_bWalkOnce = bOn; }
    // For tests and measurements: that check keeps every folder, as where the system says
    // nothing of mounts.
    void SetKeepEveryFolder(bool bOn) { m_walked.SetKeepAll(bOn); }
    // How many folders that check keeps after the last run.
    std::size_t FoldersKept() const { return m_walked.KeptCount(); }
    // Not owned; gets the bytes of each file result's path.
    void SetPathBytes(IQvFindPathBytes* pBytes) { m_report.SetPathBytes(pBytes); }

private:
    // Listing the folder on top of the stack, visiting its entries, entering subfolders.
    void Walk(CQvWinUtilFunc& util);
    void VisitEntry(const platform::DirEntry& entry);
    void EnterFolder(const platform::DirEntry& entry, bool bThroughLink);
    // An excluded folder is not walked: a link into it later is a first path to its folders.
    void NoteExcluded(const platform::DirEntry& entry, bool bThroughLink,
                      const platform::FileIdentity& target);
    void LeaveFolder();
    bool IsStopped() const { return m_pStop != nullptr && m_pStop->IsSet(); }
    QvString PathOf(const platform::DirEntry& entry);
    // The folder being listed, or its entry pEntry, could not be opened or read.
    void ReportError(int nError, const platform::DirEntry* pEntry);
    const std::u16string& NameUtf16(const platform::DirEntry& entry);
    std::size_t Depth() const override { return m_stack.Depth(); }
    const platform::FileIdentity& IdentityAt(std::size_t nLevel) const override {
        return m_stack.IdentityAt(nLevel);
    }
    std::string_view NameBelow(std::size_t nLevel) const override {
        return m_stack.NameAt(nLevel + 1);
    }
    bool SpareDescriptor() override { return m_stack.CloseOneFolder(); }

    QvEntryMatcher m_matcher;
    QvMatchScratch m_scratch;
    QvFindReport m_report;
    bool m_bIncludeSub;
    bool m_bOneFileSystem;
    bool m_bFollowLinks;
    std::uint64_t m_nRootDevice = 0;
    bool m_bWalkOnce = true;
    const QvEvent* m_pStop = nullptr;
    unsigned m_nUntilPump = 1;

    QvFolderStack m_stack;
    QvWalkedFolders m_walked;
    // The folder being listed, and its bytes when the report wants them.
    std::u16string m_strPath;
    std::string m_strBytes;
    struct Above {
        std::size_t nPath;
        std::size_t nBytes;
    };
    std::vector<Above> m_parentLength;  // the lengths above each open level
    std::u16string m_strName;           // UTF-16 form of the current entry's name
    const char* m_pNameOf = nullptr;
    std::u16string m_strHit;
};

}  // namespace qv
