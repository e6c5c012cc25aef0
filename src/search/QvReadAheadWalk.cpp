#include "search/QvReadAheadWalk.h"

#include <algorithm>
#include <cerrno>

#include "foundation/CQvWinUtilFunc.h"
#include "foundation/QvPath.h"
#include "foundation/QvUtf.h"
#include "platform/PathSep.h"
#include "search/QvPumpCadence.h"

namespace qv {
namespace {

// A tree of fewer folders is walked before a thread would be ready.
constexpr unsigned kFoldersBeforeReaders = 16;
// Descriptors each listing thread holds at most: the folder it reads and one it opens.
constexpr std::size_t kDescriptorsPerLister = 2;

// The folders passed by are looked at again once the walk left so many folders.
constexpr unsigned kLeftPerGiveBack = 64;

}  // namespace

QvReadAheadWalk::QvReadAheadWalk(const QvStringArray& arrNameFilter,
                                 const QvStringArray& arrExtFilter,
                                 const QvStringArray& arrDirFilter, QvStringArray& arrFileResult,
                                 QvStringArray& arrDirResult, IQvFileMngEventDelegate* pSink,
                                 unsigned nReaders, const QvSearchOptions& options)
    : m_matcher(arrNameFilter, arrExtFilter, arrDirFilter, options),
      m_report(arrFileResult, arrDirResult, pSink),
      m_nReaders(nReaders),
      m_bFollowLinks(options.bFollowLinks),
      m_bOneFileSystem(options.bOneFileSystem) {}

QvReadAheadWalk::~QvReadAheadWalk() {
    Finish();
}

void QvReadAheadWalk::Run(const QvString& strPath, const QvEvent* pStop) {
    Finish();
    m_pUtil = CQvWinUtilFunc::GetInstance();
    m_pStop = pStop;
    m_nUntilPump = 1;
    m_nStarted = 0;
    m_nListedHere = 0;
    Prepare();
    if (OpenRoot(strPath))
        Walk();
    Finish();
    m_pUtil->PumpFinal();
}

void QvReadAheadWalk::Prepare() {
    // The root, then the readers and the walk each listing one folder and opening another;
    // what is left lets folders keep descriptors for their subfolders.
    const std::size_t nDescriptors = platform::ReadAheadDescriptors();
    const std::size_t nListers = (nDescriptors - 1) / kDescriptorsPerLister;
    m_nPlannedReaders =
        static_cast<unsigned>(std::min<std::size_t>(m_nReaders, nListers > 0 ? nListers - 1 : 0));
    const std::size_t nKept = m_nKeptOverride.value_or(
        nDescriptors - 1 - kDescriptorsPerLister * (m_nPlannedReaders + 1));
    m_pPool = std::make_unique<QvReaderPool>(m_nPlannedReaders, m_nWindowBytes);
    // The readers' nodes, and the walk's own after them.
    m_nWalkOwner = m_pPool->QueueCount();
    m_pNodes = std::make_unique<QvNodeRecycler>(m_nWalkOwner + 1);
    m_pClaims = std::make_unique<QvFolderClaims>();
    // Without links, a folder swapped for one after it was listed is not followed either.
    m_pFolders = std::make_unique<QvNodeFolders>(
        nKept, m_bFollowLinks ? platform::LinkRule::Follow : platform::LinkRule::NoFollow);
    m_pContext = std::make_unique<QvListContext>(
        QvListContext{m_matcher, *m_pClaims, *m_pFolders, *m_pNodes, *m_pPool,
                      m_report.WantsBytes(), m_pReaderWatch, m_bFollowLinks, m_bOneFileSystem});
    m_pLister = std::make_unique<QvFolderLister>(*m_pContext, m_nWalkOwner);
    m_pLister->SetWatch(this);
}

bool QvReadAheadWalk::OpenRoot(const QvString& strPath) {
    m_pRoot = m_pNodes->Make(m_nWalkOwner);
    QvReadNode& root = *m_pRoot;
    root.strName = ToNativePath(strPath);
    root.bForced = true;
    m_strPath.assign(strPath.View());
    m_strBytes.clear();
    // The bytes a result's UTF-8 form gives, as the caller would make them.
    if (m_report.WantsBytes())
        AppendUtf16AsUtf8(m_strBytes, m_strPath.data(), m_strPath.size());
    platform::FolderHandle folder;
    platform::FolderPlace place;
    if (!folder.Open(root.strName.c_str(), platform::LinkRule::Follow) ||
        !platform::GetFolderPlace(folder, place)) {
        m_report.Error(m_strPath, errno);
        return false;
    }
    root.SetPlace(place);
    m_walked.Start(place);
    m_pContext->nRootDevice = place.identity.device;
    m_pClaims->Claim(root.identity);
    if (m_bReadersFromStart)
        StartReaders();
    ListHere(root, std::move(folder));
    m_frames.push_back({&m_pRoot, m_strPath.size(), m_strBytes.size()});
    NoteExcluded(root);
    return true;
}

void QvReadAheadWalk::Walk() {
    while (!m_frames.empty()) {
        Frame& frame = m_frames.back();
        QvReadNode& node = **frame.pOwner;
        if (frame.nNext < node.entries.size()) {
            QvListedEntry& entry = node.entries[frame.nNext++];
            // Entries that need nothing are only counted, as the walk on one thread passes them.
            Pass(entry.nOrdinal - frame.nPassed);
            frame.nPassed = entry.nOrdinal + 1;
            if (IsStopped())
                return;
            Pass(1);
            VisitEntry(node, entry);
            continue;
        }
        Pass(node.nEntries - std::min(frame.nPassed, node.nEntries));
        if (IsStopped())
            return;
        if (node.nReadError != 0) {
            m_report.Error(m_strPath, node.nReadError);
            m_walked.NoteCutShort(node.identity);
        }
        QvNodePtr* pOwner = frame.pOwner;
        m_strPath.resize(frame.nPathAbove);
        m_strBytes.resize(frame.nBytesAbove);
        m_frames.pop_back();
        Leave(*pOwner);
    }
}

void QvReadAheadWalk::VisitEntry(const QvReadNode& node, QvListedEntry& entry) {
    if (entry.nHits + entry.nPatternHits > 0) {
        // Made here rather than by the reader: the caller frees results on this thread, and
        // memory freed where another thread allocated it waits on that thread's allocator.
        QvString strPath;
        const bool bLists = (entry.bListed && entry.nHits > 0) || entry.nPatternHits > 0;
        if (bLists && m_report.WantsPathOf(entry.bFolder))
            strPath = QvString(std::u16string_view(PathOf(node, entry)));
        m_report.Hits(entry.bFolder, entry.nHits, entry.bListed, entry.nPatternHits,
                      std::move(strPath), m_strBytes,
                      {node.bytes.data() + entry.nBytesAt, entry.nBytes});
    }
    if (entry.pChild)
        EnterChild(node, entry);
}

const std::u16string& QvReadAheadWalk::PathOf(const QvReadNode& node, const QvListedEntry& entry) {
    // The folder's path stays in this thread's cache; every hit's whole path, made where the
    // folder was read, would come from another core.
    m_strHit.assign(m_strPath);
    m_strHit.push_back(kPathSep);
    m_strHit.append(node.names, entry.nNameAt, entry.nNameUnits);
    return m_strHit;
}

void QvReadAheadWalk::EnterChild(const QvReadNode& node, QvListedEntry& entry) {
    QvNodePtr& pOwner = entry.pChild;
    // May put a node of the walk's own in the reader's place.
    if (!pOwner->bOnDemand && !MakeListed(pOwner))
        return;
    QvReadNode& child = *pOwner;
    platform::FolderHandle folder;
    if (child.nOpenError == 0 && (child.bOnDemand || child.bLeftToWalk || child.IsPortal()))
        OpenOnDemand(child, folder);
    if (child.nOpenError == 0 && !m_pContext->MayEnter(child)) {
        PassBy(pOwner);
        return;
    }
    if (child.nOpenError == 0 &&
        !m_walked.Enter(folder, child.Place(), child.bThroughLink, *this, child.strName)) {
        // Reached before by a path earlier in the walk (links, a mount).
        PassBy(pOwner);
        return;
    }
    if (child.nOpenError == 0 && (child.bOnDemand || child.bLeftToWalk || child.bUnlisted)) {
        child.bForced = true;
        child.bUnlisted = child.bLeftToWalk = false;
        ListHere(child, std::move(folder));
    }
    if (child.nOpenError != 0) {
        m_report.Error(PathOf(node, entry), child.nOpenError);
        // A link a reader listed may have gone since: readers may be below it.
        PassBy(pOwner);
        return;
    }
    m_pPool->RemoveFromWindow(child);
    m_frames.push_back({&pOwner, m_strPath.size(), m_strBytes.size()});
    m_strPath.push_back(kPathSep);
    m_strPath.append(node.names, entry.nNameAt, entry.nNameUnits);
    if (m_report.WantsBytes())
        m_strBytes.append(1, static_cast<char>(kPathSep)).append(child.strName);
    NoteExcluded(child);
}

void QvReadAheadWalk::NoteExcluded(const QvReadNode& node) {
    for (const platform::FileIdentity& identity : node.excluded)
        m_walked.NoteCutShort(identity);
}

void QvReadAheadWalk::OpenOnDemand(QvReadNode& node, platform::FolderHandle& folder) {
    // A portal a reader listed is opened again to be looked up from; it must be the folder
    // the reader listed, and without a descriptor free it counts as new.
    const bool bListed = !node.bOnDemand && !node.bLeftToWalk;
    platform::FolderPlace place;
    if (m_pFolders->Open(node, folder) && platform::GetFolderPlace(folder, place)) {
        if (!bListed) {
            node.SetPlace(place);
            return;
        }
        if (place.identity == node.identity)
            return;
        errno = ENOENT;  // another folder has that path now
    }
    const int nError = errno != 0 ? errno : EIO;
    folder.Close();
    if (!bListed || (nError != EMFILE && nError != ENFILE))
        node.nOpenError = nError;
}

std::size_t QvReadAheadWalk::Depth() const {
    return m_frames.size();
}

const platform::FileIdentity& QvReadAheadWalk::IdentityAt(std::size_t nLevel) const {
    return (*m_frames[nLevel].pOwner)->identity;
}

std::string_view QvReadAheadWalk::NameBelow(std::size_t nLevel) const {
    return (*m_frames[nLevel + 1].pOwner)->strName;
}

bool QvReadAheadWalk::MakeListed(QvNodePtr& pOwner) {
    QvReadNode& node = *pOwner;
    if (node.state.load(std::memory_order_acquire) == QvNodeState::Listed)
        return true;
    if (m_pPool->TakeQueued(node)) {
        ListHere(node, {});
        return true;
    }
    // A reader has it and is nearly done, as a rule: sleeping until it says so would cost the
    // walk more than the rest of the listing takes.
    switch (WaitWhileReaderGoesOn(node)) {
        case QvWaitEnd::Listed:
            return true;
        case QvWaitEnd::Stopped:
            return false;
        case QvWaitEnd::Stalled:
            break;
    }
    ListInstead(pOwner);
    return true;
}

QvReadAheadWalk::QvWaitEnd QvReadAheadWalk::WaitWhileReaderGoesOn(const QvReadNode& node) {
    std::uint32_t nSeen = node.nProgress.load(std::memory_order_relaxed);
    auto until = std::chrono::steady_clock::now() + m_stallAfter;
    for (unsigned i = 1;; ++i) {
        if (node.state.load(std::memory_order_acquire) == QvNodeState::Listed)
            return QvWaitEnd::Listed;
        if (i % 64 != 0)
            continue;
        const auto now = std::chrono::steady_clock::now();
        if (now < until)
            continue;
        // A large folder: its reader is still at it, and the window stays alive meanwhile.
        const std::uint32_t nProgress = node.nProgress.load(std::memory_order_relaxed);
        if (nProgress == nSeen)
            return QvWaitEnd::Stalled;
        nSeen = nProgress;
        until = now + m_stallAfter;
        m_pUtil->PumpFrame();
        if (IsStopped())
            return QvWaitEnd::Stopped;
    }
}

void QvReadAheadWalk::ListInstead(QvNodePtr& pOwner) {
    // The reader is held up, by the machine's other work as a rule, and everything the walk
    // does next waits for this folder: the walk lists it itself, into a node of its own, and
    // the reader's is given back once the reader is done with it.
    QvNodePtr pFresh = m_pNodes->Make(m_nWalkOwner);
    const QvReadNode& old = *pOwner;
    pFresh->pParent = old.pParent;
    pFresh->strName = old.strName;
    pFresh->nQueue = old.nQueue;
    pFresh->nKey = old.nKey;
    pFresh->nSpan = old.nSpan;
    pFresh->expected = old.expected;
    pFresh->bClaimed = old.bClaimed;
    pFresh->bThroughLink = old.bThroughLink;
    pFresh->bOnDemand = true;
    pOwner->bCancelled.store(true, std::memory_order_relaxed);
    m_passedBy.push_back(std::move(pOwner));
    pOwner = std::move(pFresh);
}

bool QvReadAheadWalk::GoOnListing() {
    m_pUtil->PumpFrame();
    return !IsStopped();
}

void QvReadAheadWalk::ListHere(QvReadNode& node, platform::FolderHandle&& folder) {
    QvNextFolder next;
    next.pNode = &node;
    next.folder = std::move(folder);
    m_pLister->List(std::move(next), node.nQueue, false);
    if (++m_nListedHere == kFoldersBeforeReaders)
        StartReaders();
}

void QvReadAheadWalk::PassBy(QvNodePtr& pOwner) {
    if (Settle(*pOwner)) {
        FreeNodeTree(std::move(pOwner));
        return;
    }
    m_passedBy.push_back(std::move(pOwner));
}

bool QvReadAheadWalk::Settle(QvReadNode& top) {
    // Readers may still be below it: each node is done (or taken out) before any is freed.
    std::vector<QvReadNode*> pending{&top};
    while (!pending.empty()) {
        QvReadNode& node = *pending.back();
        pending.pop_back();
        node.bCancelled.store(true, std::memory_order_relaxed);
        if (!node.bOnDemand && node.state.load(std::memory_order_acquire) != QvNodeState::Listed) {
            if (!m_pPool->TakeQueued(node))
                return false;
            m_pLister->Skip(node);
        }
        m_pPool->RemoveFromWindow(node);
        for (QvListedEntry& entry : node.entries) {
            if (entry.pChild)
                pending.push_back(entry.pChild.get());
        }
    }
    return true;
}

void QvReadAheadWalk::Leave(QvNodePtr& pOwner) {
    m_pPool->RemoveFromWindow(*pOwner);
    if (!m_passedBy.empty() || !m_heldUp.empty()) {
        if (++m_nLeftSinceGiveBack == kLeftPerGiveBack)
            GiveBack();
        // A reader below a folder passed by may still climb to this one.
        if (HangsBelow(*pOwner)) {
            m_heldUp.push_back(std::move(pOwner));
            return;
        }
    }
    FreeNodeTree(std::move(pOwner));
}

bool QvReadAheadWalk::HangsBelow(const QvReadNode& node) const {
    const auto below = [&](const QvNodePtr& pNode) { return pNode->pParent == &node; };
    return std::any_of(m_passedBy.begin(), m_passedBy.end(), below) ||
           std::any_of(m_heldUp.begin(), m_heldUp.end(), below);
}

void QvReadAheadWalk::GiveBack() {
    m_nLeftSinceGiveBack = 0;
    std::erase_if(m_passedBy, [this](QvNodePtr& pNode) {
        if (!Settle(*pNode))
            return false;
        FreeNodeTree(std::move(pNode));
        return true;
    });
    // A chain of folders held up goes from the bottom.
    for (bool bFreed = true; bFreed;) {
        bFreed = false;
        for (auto it = m_heldUp.begin(); it != m_heldUp.end();) {
            if (HangsBelow(**it)) {
                ++it;
                continue;
            }
            FreeNodeTree(std::move(*it));
            it = m_heldUp.erase(it);
            bFreed = true;
        }
    }
}

void QvReadAheadWalk::StartReaders() {
    if (m_nStarted == 0 && m_nPlannedReaders > 0)
        m_nStarted = m_pPool->Start(*m_pContext, m_nPlannedReaders);
}

void QvReadAheadWalk::Finish() {
    // The readers end first: nothing of the tree may go while one is still in it.
    if (m_pPool) {
        m_pPool->Stop();
        m_nEntriesListed = m_pPool->EntriesListed() + (m_pLister ? m_pLister->EntriesListed() : 0);
    }
    m_frames.clear();
    if (m_pRoot)
        FreeNodeTree(std::move(m_pRoot));
    for (std::vector<QvNodePtr>* pNodes : {&m_passedBy, &m_heldUp}) {
        for (QvNodePtr& pNode : *pNodes)
            FreeNodeTree(std::move(pNode));
        pNodes->clear();
    }
    m_nLeftSinceGiveBack = 0;
    m_pLister.reset();
    m_pContext.reset();
    m_pFolders.reset();
    m_pClaims.reset();
    m_pNodes.reset();
    m_pPool.reset();
}

void QvReadAheadWalk::Pass(std::uint32_t nEntries) {
    if (nEntries < m_nUntilPump) {
        m_nUntilPump -= nEntries;
        return;
    }
    m_pUtil->PumpFrame();
    m_nUntilPump = kEntriesPerPump - (nEntries - m_nUntilPump) % kEntriesPerPump;
}

}  // namespace qv
