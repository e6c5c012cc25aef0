// One run of the search with folders read ahead on helper threads: the same depth-first walk,
// results, order and reports as QvFindWalk, on the calling thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/QvEvent.h"
#include "foundation/QvStringArray.h"
#include "search/IQvFileMngEventDelegate.h"
#include "search/IQvWalkPath.h"
#include "search/QvEntryMatcher.h"
#include "search/QvFindReport.h"
#include "search/QvFolderClaims.h"
#include "search/QvFolderLister.h"
#include "search/QvNodeFolders.h"
#include "search/QvNodeRecycler.h"
#include "search/QvReadNode.h"
#include "search/QvReaderPool.h"
#include "search/QvSearchOptions.h"
#include "search/QvWalkedFolders.h"

class CQvWinUtilFunc;

namespace qv {

// Readers list folders (opened against their parents, types from the listing, the rules
// applied, the hits' paths made) and queue the subfolders they find; the walk takes the
// listings in depth-first order and reports as QvFindWalk does: hits, counts and unreadable
// folders in the walk's order, each folder (device and inode) entered once, by the first path
// in that order, pending window events dispatched by the same rule, a set stop ending it before
// the next entry. A folder no reader has started is listed by the walk itself, so a small tree
// is walked before the readers are started at all; so is one whose reader gets no further in
// it for a while (the machine's other work took its processor), since all the walk does next
// waits for that folder.
class QvReadAheadWalk final : private IQvListingWatch, private IQvWalkPath {
public:
    // Subfolders are always entered: without them there is nothing to read ahead.
    QvReadAheadWalk(const QvStringArray& arrNameFilter, const QvStringArray& arrExtFilter,
                    const QvStringArray& arrDirFilter, QvStringArray& arrFileResult,
                    QvStringArray& arrDirResult, IQvFileMngEventDelegate* pSink, unsigned nReaders,
                    const QvSearchOptions& options = {});
    QvReadAheadWalk(const QvReadAheadWalk&) = delete;
    QvReadAheadWalk& operator=(const QvReadAheadWalk&) = delete;
    ~QvReadAheadWalk() override;

    void Run(const QvString& strPath, const QvEvent* pStop = nullptr);

    // For tests and measurements: the readers start before the first folder whatever the
    // tree's size; how many folders may keep a descriptor for their subfolders (0: each is
    // opened again from the nearest one that does); how much memory of listings the readers
    // may hold ahead of the walk.
    void SetReadersFromStart(bool bOn) { m_bReadersFromStart = bOn; }
    void SetKeptFolders(std::size_t nKept) { m_nKeptOverride = nKept; }
    void SetWindowBytes(std::size_t nBytes) { m_nWindowBytes = nBytes; }
    // How long a reader may get no further in a folder the walk needs before the walk lists it
    // itself.
    void SetListInsteadAfter(std::chrono::microseconds after) { m_stallAfter = after; }
    // For tests and measurements: the each-folder-once check keeps every folder, as where the
    // system says nothing of mounts.
    void SetKeepEveryFolder(bool bOn) { m_walked.SetKeepAll(bOn); }
    // How many folders that check keeps after the last run.
    std::size_t FoldersKept() const { return m_walked.KeptCount(); }
    // Not owned; told as readers start on folders.
    void SetReaderWatch(IQvReaderWatch* pWatch) { m_pReaderWatch = pWatch; }
    // Not owned; gets the bytes of each file result's path.
    void SetPathBytes(IQvFindPathBytes* pBytes) { m_report.SetPathBytes(pBytes); }
    // How many readers the last run started (0 when it stayed on the calling thread).
    unsigned ReadersStarted() const { return m_nStarted; }
    // How many entries the last run read, on all threads.
    std::uint64_t EntriesListed() const { return m_nEntriesListed; }

    // 1.5 MiB: the listings of some thousand folders of a usual tree, their subfolders' nodes
    // counted.
    static constexpr std::size_t kDefaultWindowBytes = 3 << 19;
    // A few times what listing a usual folder takes.
    static constexpr std::chrono::microseconds kDefaultListInsteadAfter{60};

private:
    struct Frame {
        QvNodePtr* pOwner;
        std::size_t nPathAbove = 0;   // m_strPath's length without the folder's own name
        std::size_t nBytesAbove = 0;  // and m_strBytes's
        std::size_t nNext = 0;        // the next entry to look at
        std::uint32_t nPassed = 0;    // entries of the listing already passed
    };

    void Prepare();
    bool OpenRoot(const QvString& strPath);
    void Walk();
    void VisitEntry(const QvReadNode& node, QvListedEntry& entry);
    void EnterChild(const QvReadNode& node, QvListedEntry& entry);
    // m_strPath with the entry's name after it, in m_strHit.
    const std::u16string& PathOf(const QvReadNode& node, const QvListedEntry& entry);
    void OpenOnDemand(QvReadNode& node, platform::FolderHandle& folder);
    // The folders the node's listing excludes are not walked: a link into one later is a
    // first path to its folders.
    void NoteExcluded(const QvReadNode& node);
    std::size_t Depth() const override;
    const platform::FileIdentity& IdentityAt(std::size_t nLevel) const override;
    std::string_view NameBelow(std::size_t nLevel) const override;
    // False when a stop came first; may put a node of the walk's own in the reader's place.
    bool MakeListed(QvNodePtr& pOwner);
    enum class QvWaitEnd { Listed, Stalled, Stopped };
    QvWaitEnd WaitWhileReaderGoesOn(const QvReadNode& node);
    // Puts an unlisted node, opened and listed on demand, in the place of the reader's.
    void ListInstead(QvNodePtr& pOwner);
    bool GoOnListing() override;
    void ListHere(QvReadNode& node, platform::FolderHandle&& folder);
    // A folder the walk will not enter: its nodes go once no reader is in them any more.
    void PassBy(QvNodePtr& pOwner);
    // True once no reader is in the tree below top any more; takes out what is queued.
    bool Settle(QvReadNode& top);
    // The walk is done with the folder: it goes, unless something passed by hangs below it.
    void Leave(QvNodePtr& pOwner);
    bool HangsBelow(const QvReadNode& node) const;
    // Frees what was passed by and is settled now, and the folders held up only for it.
    void GiveBack();
    void StartReaders();
    void Finish();
    // Counts entries passed for the pump, which asks once per so many entries.
    void Pass(std::uint32_t nEntries);
    bool IsStopped() const { return m_pStop != nullptr && m_pStop->IsSet(); }

    QvEntryMatcher m_matcher;
    QvFindReport m_report;
    unsigned m_nReaders;
    bool m_bFollowLinks;
    bool m_bOneFileSystem;
    bool m_bReadersFromStart = false;
    std::optional<std::size_t> m_nKeptOverride;
    std::size_t m_nWindowBytes = kDefaultWindowBytes;
    std::chrono::microseconds m_stallAfter = kDefaultListInsteadAfter;
    IQvReaderWatch* m_pReaderWatch = nullptr;
    unsigned m_nStarted = 0;
    std::uint64_t m_nEntriesListed = 0;

    // One run's machinery, made by Run and gone at its end.
    std::unique_ptr<QvNodeRecycler> m_pNodes;
    std::unique_ptr<QvFolderClaims> m_pClaims;
    std::unique_ptr<QvNodeFolders> m_pFolders;
    std::unique_ptr<QvReaderPool> m_pPool;
    std::unique_ptr<QvListContext> m_pContext;
    std::unique_ptr<QvFolderLister> m_pLister;
    unsigned m_nPlannedReaders = 0;
    unsigned m_nWalkOwner = 0;  // the walk's place among the listers
    unsigned m_nListedHere = 0;

    CQvWinUtilFunc* m_pUtil = nullptr;
    const QvEvent* m_pStop = nullptr;
    unsigned m_nUntilPump = 1;
    QvWalkedFolders m_walked;
    QvNodePtr m_pRoot;
    // Folders the walk passed by (reached before, or listed again by the walk itself) while
    // readers were below them, and the folders above them that those readers may still climb
    // to; given back once the readers are out.
    std::vector<QvNodePtr> m_passedBy;
    std::vector<QvNodePtr> m_heldUp;
    unsigned m_nLeftSinceGiveBack = 0;
    std::vector<Frame> m_frames;
    std::u16string m_strPath;  // the folder the walk is in
    std::string m_strBytes;    // and its bytes, when the report wants them
    std::u16string m_strHit;
};

}  // namespace qv
