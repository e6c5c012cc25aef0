/*
 * Lists one folder at a time for a read-ahead walk, on a reader's thread or the walk's own. List
 * opens the node, checks that it may be entered, has Read pass each entry to AddEntry, and ends in
 * HandOut, which shares out the subfolders and publishes the node. m_reader, m_scratch and
 * m_children are reused from one folder to the next, so a lister serves one thread at a time. Each
 * return from List follows one Published call for the node, and a folder it returns is meant for
 * the next List call.
 */
#include "search/QvFolderLister.h"

#include <cerrno>

#include "foundation/QvUtf.h"
#include "platform/PathSep.h"
#include "search/QvPumpCadence.h"
#include "search/QvReaderPool.h"

namespace qv {
namespace {

// How many entries a reader lists between looks at the stop.
constexpr std::uint32_t kEntriesPerStopCheck = 256;

}  // namespace

QvNextFolder QvFolderLister::List(QvNextFolder&& next, unsigned nQueue, bool bByReader) {
    QvReadNode& node = *next.pNode;
    platform::FolderHandle folder;
    platform::FolderPlace place;
    if (!Open(next, folder) || !platform::GetFolderPlace(folder, place)) {
        // A zero errno becomes EIO, because an nOpenError of 0 stands for a folder that opened.
        const int nError = errno != 0 ? errno : EIO;
        // Out of descriptors is a state of this process, not of the folder: the walk tries
        // again when it gets there, once the readers' own descriptors may have gone back.
        if (bByReader && (nError == EMFILE || nError == ENFILE))
            node.bLeftToWalk = true;
        else
            node.nOpenError = nError;
        m_context.pool.Published(node);
        return {};
    }
    // MayEnter compares the device and ClaimOrIsNew the identity, so the place is set before
    // either runs.
    node.SetPlace(place);
    if (!m_context.MayEnter(node)) {
        node.bUnlisted = true;
        m_context.pool.Published(node);
        return {};
    }
    if (bByReader && m_context.pReaderWatch != nullptr)
        m_context.pReaderWatch->onReaderOpened(node.strName);
    if (!ClaimOrIsNew(node)) {
        node.bUnlisted = true;
        m_context.pool.Published(node);
        return {};
    }
    Read(node, std::move(folder));
    PlaceChildren(node);
    // Read moved the folder into m_reader; Detach takes it back so that subfolders can be opened
    // against it.
    return HandOut(node, m_reader.Detach(), nQueue, bByReader);
}

void QvFolderLister::Skip(QvReadNode& node) {
    // Gives back the hold on the parent's folder that HandOut recorded. With the flag cleared, a
    // second call releases nothing.
    if (node.bHoldsParentRef) {
        node.bHoldsParentRef = false;
        m_context.folders.Release(*node.pParent);
    }
    m_context.pool.Published(node);
}

void QvFolderLister::Abandon(QvReadNode& node, int nError) {
    node.entries.clear();
    node.nEntries = 0;
    node.nChildBytes = 0;
    node.nReadError = nError;
    Skip(node);
}

// Takes the first that applies: the error kept from HandOut's attempt, put back in errno where
// List looks for it; the handle HandOut already opened; or a fresh open through the context's
// folders.
bool QvFolderLister::Open(QvNextFolder& next, platform::FolderHandle& folder) {
    if (next.nOpenError != 0) {
        errno = next.nOpenError;
        return false;
    }
    if (next.folder.IsOpen()) {
        folder = std::move(next.folder);
        return true;
    }
    return m_context.folders.Open(*next.pNode, folder);
}

bool QvFolderLister::ClaimOrIsNew(const QvReadNode& node) {
    // A folder entered through a real entry, on its parent's mount, has no other path.
    if (node.bForced || !node.IsPortal())
        return true;
    // Read it whether or not another path claimed it (the walk takes whichever path it
    // reaches first), unless it is its own ancestor, which would never end.
    if (IsAncestor(node, node.identity))
        return false;
    // A link's child already holds the claim MakeChild made for it, provided it opened to the same
    // folder; if the link now leads elsewhere, the new folder is claimed. The result is ignored,
    // as a folder claimed by another path is read all the same.
    if (!(node.bClaimed && node.identity == node.expected))
        m_context.claims.Claim(node.identity);
    return true;
}

// Starts at the parent, so MakeChild can ask for a child that has no identity yet: the folder
// being listed is then the first one compared.
bool QvFolderLister::IsAncestor(const QvReadNode& node, const platform::FileIdentity& identity) {
    for (const QvReadNode* p = node.pParent; p != nullptr; p = p->pParent) {
        if (p->identity == identity)
            return true;
    }
    return false;
}

void QvFolderLister::Read(QvReadNode& node, platform::FolderHandle&& folder) {
    m_reader.Attach(std::move(folder));
    m_children.clear();
    std::uint32_t nOrdinal = 0;
    platform::DirEntry entry;
    for (;;) {
        const platform::ReadStatus status = m_reader.Next(entry);
        if (status == platform::ReadStatus::Entry) {
            AddEntry(node, entry, nOrdinal++);
            if (nOrdinal % kEntriesPerStopCheck == 0) {
                node.nProgress.store(nOrdinal, std::memory_order_relaxed);
                if (m_context.pool.IsStopping())
                    break;
            }
            if (m_pWatch != nullptr && nOrdinal % kEntriesPerPump == 0 && !m_pWatch->GoOnListing())
                break;
            continue;
        }
        if (status == platform::ReadStatus::Error)
            node.nReadError = m_reader.GetError();
        break;
    }
    // After a stop or an error the entries read so far stay, and the count includes those AddEntry
    // dropped.
    node.nEntries = nOrdinal;
    m_nListed += nOrdinal;
}

void QvFolderLister::AddEntry(QvReadNode& node, const platform::DirEntry& entry,
                              std::uint32_t nOrdinal) {
    bool bLookedUp = false;
    platform::FileIdentity target;
    const bool bFolder = m_reader.ResolvesToFolder(entry, bLookedUp, target);
    const QvEntryMatch match =
        m_context.matcher.Match(entry.name, entry.length, bFolder, m_scratch);
    // The walk reads ahead only when it enters subfolders.
    const bool bSubfolder = bFolder && !entry.IsSelfOrParent();
    // An entry that was not looked up brings just an inode, so the device of the folder being
    // listed completes its identity.
    if (bSubfolder && match.bExcluded)
        node.excluded.push_back(
            bLookedUp ? target : platform::FileIdentity{node.identity.device, entry.inode});
    const bool bEnter = bSubfolder && !match.bExcluded && (m_context.bFollowLinks || !bLookedUp);
    // Dropped entries still use up their ordinal: if the second of three is dropped, the kept ones
    // have 0 and 2.
    if (match.Reports() == 0 && !bEnter)
        return;
    QvListedEntry& listed = node.entries.emplace_back();
    listed.nOrdinal = nOrdinal;
    listed.nHits = match.nHits;
    listed.nPatternHits = match.nPatternHits;
    listed.bFolder = bFolder;
    listed.bListed = match.bListed;
    // The name as the file system gives it, trailing blanks included, for the path; a file
    // whose bytes are kept needs none.
    listed.nNameAt = static_cast<std::uint32_t>(node.names.size());
    if (bFolder || !m_context.bKeepBytes)
        AppendUtf8AsUtf16(node.names, entry.name, entry.length);
    listed.nNameUnits = static_cast<std::uint16_t>(node.names.size() - listed.nNameAt);
    if (m_context.bKeepBytes && match.Lists() && !bFolder) {
        listed.nBytesAt = static_cast<std::uint32_t>(node.bytes.size());
        listed.nBytes = static_cast<std::uint16_t>(entry.length);
        node.bytes.append(entry.name, entry.length);
    }
    if (bEnter)
        MakeChild(node, listed, entry, bLookedUp, target);
}

void QvFolderLister::MakeChild(QvReadNode& node, QvListedEntry& listed,
                               const platform::DirEntry& entry, bool bLookedUp,
                               const platform::FileIdentity& target) {
    QvNodePtr pChild = m_context.nodes.Make(m_nOwner);
    pChild->pParent = &node;
    pChild->strName.assign(entry.name, entry.length);
    if (bLookedUp) {
        // A link: read ahead only when no other path reached its folder first, and never when
        // it leads back up.
        pChild->bThroughLink = true;
        // The loop test comes first, so a link back up claims nothing. ClaimOrIsNew later compares
        // expected with the folder that really opened.
        if (!IsAncestor(*pChild, target) && m_context.claims.Claim(target)) {
            pChild->bClaimed = true;
            pChild->expected = target;
        } else {
            pChild->bOnDemand = true;
        }
    }
    if (!pChild->bOnDemand)
        m_children.push_back(pChild.get());
    // m_children holds bare pointers; the entry becomes the owner, and pChild is empty from here
    // on.
    listed.pChild = std::move(pChild);
    node.nChildBytes += listed.pChild->MemoryBytes();
}

QvNextFolder QvFolderLister::HandOut(QvReadNode& node, platform::FolderHandle&& folder,
                                     unsigned nQueue, bool bByReader) {
    QvReaderPool& pool = m_context.pool;
    QvNextFolder next;
    if (pool.IsStopping()) {
        pool.Published(node);
        return next;
    }
    const int nChildren = static_cast<int>(m_children.size());
    std::size_t nFrom = 0;
    if (bByReader && nChildren > 0 && pool.HasRoomFor(m_children[0]->nKey)) {
        next.pNode = m_children[0];
        nFrom = 1;
    }
    bool bShared = true;
    if (node.pParent == nullptr)
        m_context.folders.KeepRoot(node, std::move(folder), nChildren);
    else
        bShared = m_context.folders.Keep(node, folder, nChildren);
    // Each child records one hold, to match the nChildren passed to Keep or KeepRoot, and must do
    // so before Push lets another thread take it.
    if (bShared) {
        for (QvReadNode* pChild : m_children)
            pChild->bHoldsParentRef = true;
    } else if (next.pNode != nullptr &&
               !next.folder.OpenAt(folder, next.pNode->strName.c_str(), m_context.ChildRule())) {
        // The parent's descriptor is not kept, so the reader's next subfolder is opened while that
        // is still open. The error is saved before Close can change errno, and the next Open
        // reports it.
        next.nOpenError = errno;
    }
    folder.Close();
    for (QvReadNode* pChild : m_children)
        pChild->nQueue = nQueue;
    pool.Push(nQueue, m_children, nFrom);
    if (bByReader)
        pool.AddToWindow(node);
    pool.Published(node);
    return next;
}

}  // namespace qv
