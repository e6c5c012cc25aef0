// One folder of a walk that reads folders ahead on several threads: where it is, what its
// listing holds, and the descriptor its subfolders are opened against.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/QvString.h"
#include "platform/FileStatus.h"
#include "platform/FolderHandle.h"
#include "platform/FolderPlace.h"

namespace qv {

struct QvReadNode;
class QvNodeRecycler;

// Gives a node back to the thread that made it: freeing memory another thread allocated would
// wait on that thread's allocator, which the readers keep busy.
struct QvNodeRelease {
    void operator()(QvReadNode* pNode) const noexcept;
};
using QvNodePtr = std::unique_ptr<QvReadNode, QvNodeRelease>;

// Queued: waiting in a reader's queue; Taken: being opened and listed; Listed: the lister is
// done with it and the walk may read it (and free it once done with it).
enum class QvNodeState : unsigned char { Queued, Taken, Listed };

// An entry of a listing that the walk must look at: a hit, or a folder to enter. The others are
// only counted, through the ordinals.
struct QvListedEntry {
    QvNodePtr pChild;            // the folder to enter
    std::uint32_t nNameAt = 0;   // the UTF-16 name in the node's names
    std::uint32_t nOrdinal = 0;  // place in the listing, "." and ".." included
    std::uint32_t nHits = 0;
    std::uint32_t nPatternHits = 0;
    std::uint32_t nBytesAt = 0;  // a listed file's name in the node's bytes, when kept
    // A name is at most a listing record long, which its 16-bit length bounds.
    std::uint16_t nNameUnits = 0;
    std::uint16_t nBytes = 0;
    bool bFolder = false;
    bool bListed = false;  // whether the hits list the entry
};

struct QvReadNode {
    static constexpr std::uint64_t kWholeSpan = ~std::uint64_t{0} - 1;

    QvReadNode() = default;
    QvReadNode(const QvReadNode&) = delete;
    QvReadNode& operator=(const QvReadNode&) = delete;

    // Makes a node given back ready for another folder, keeping what it allocated.
    void Reset();
    // Lets go of a listing larger than most as the node is given back: a thread that makes
    // few nodes would otherwise hold every large listing given back to it until the run ends.
    void ReleaseLargeListing() noexcept;
    // The memory the node holds.
    std::size_t MemoryBytes() const;
    void SetPlace(const platform::FolderPlace& place);
    platform::FolderPlace Place() const;
    // Reached through a link or into a mount: the folder may lie on another path too.
    bool IsPortal() const { return bThroughLink || bMountRoot; }

    // Where the node goes back to, and the thread that made it.
    QvNodeRecycler* pRecycler = nullptr;
    unsigned nOwner = 0;
    QvReadNode* pNextFree = nullptr;

    // Set where the node is made, before anyone else can reach it.
    QvReadNode* pParent = nullptr;
    // The name inside the parent, as the file system gives it (the root: its path). Nodes hold
    // no paths: a chain of folders would hold its own depth squared.
    std::string strName;
    std::uint32_t nQueue = 0;
    // The node's place in depth-first order: its subtree has the keys after nKey up to
    // nKey + nSpan. Deep below wide folders the keys run out and tie, which only loosens the
    // order the readers take folders in there.
    std::uint64_t nKey = 0;
    std::uint64_t nSpan = kWholeSpan;
    // A link (or an entry of unknown type) names its folder's identity while it is listed:
    // claimed then (bClaimed), or left to the walk because another path claimed it first.
    platform::FileIdentity expected;
    bool bClaimed = false;
    bool bThroughLink = false;  // reached through a link
    bool bOnDemand = false;     // not read ahead; the walk opens it when it gets there
    bool bForced = false;       // listed whatever was claimed: the walk itself asked for it
    bool bHoldsParentRef = false;

    // Set by the lister before the node is Listed; the mount it is on as the place tells it.
    platform::FileIdentity identity;
    std::uint64_t nMount = 0;
    bool bMountRoot = false;
    bool bMountKnown = false;
    int nOpenError = 0;
    int nReadError = 0;
    // Opened but not listed: it is one of its own ancestors, or on another device than the
    // root's, which the search stays on.
    bool bUnlisted = false;
    bool bLeftToWalk = false;  // a reader found no descriptor free: the walk opens it itself
    std::uint32_t nEntries = 0;
    // What the nodes of its subfolders hold as they are made: what they kept of earlier
    // listings comes with them.
    std::size_t nChildBytes = 0;
    std::size_t nWindowBytes = 0;  // what it counts in the read-ahead window
    std::vector<QvListedEntry> entries;
    // The folders of the listing a search excludes, which the walk notes as not walked.
    std::vector<platform::FileIdentity> excluded;
    // The names of the entries, turned into UTF-16 where the folder was read; and the listed
    // files' names as the file system gives them, when the walk keeps the bytes of its paths.
    std::u16string names;
    std::string bytes;

    std::atomic<QvNodeState> state{QvNodeState::Taken};
    std::atomic<bool> bCancelled{false};  // the walk will not enter it
    // Entries read so far, every so many, while a reader lists it.
    std::atomic<std::uint32_t> nProgress{0};

    // Kept open while subfolders still have to be opened against it; each of those holds a
    // use, and whoever gives back the last one closes it.
    platform::FolderHandle folder;
    std::atomic<int> nFolderUsers{0};
    bool bKeptFolder = false;  // counted against the kept-folder budget
};

// Gives the node's children (the entries with one) their places inside its own.
void PlaceChildren(QvReadNode& node);

// Gives back a tree of nodes without recursion, however deep; descriptors still open close.
void FreeNodeTree(QvNodePtr pRoot);

}  // namespace qv
