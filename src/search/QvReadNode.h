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

namespace qv {

struct QvReadNode;

// Queued: waiting in a reader's queue; Taken: being opened and listed; Listed: the lister is
// done with it and the walk may read it (and free it once done with it).
enum class QvNodeState : unsigned char { Queued, Taken, Listed };

// An entry of a listing that the walk must look at: a hit, or a folder to enter. The others are
// only counted, through the ordinals.
struct QvListedEntry {
    QvString strPath;                    // the full path, made where the folder was read
    std::unique_ptr<QvReadNode> pChild;  // the folder to enter
    std::uint32_t nOrdinal = 0;          // place in the listing, "." and ".." included
    std::uint32_t nHits = 0;
    bool bFolder = false;
    bool bListed = false;  // whether the hits list the entry
};

struct QvReadNode {
    QvReadNode() = default;
    QvReadNode(const QvReadNode&) = delete;
    QvReadNode& operator=(const QvReadNode&) = delete;

    // Set where the node is made, before anyone else can reach it.
    QvReadNode* pParent = nullptr;
    std::string strName;     // the name inside the parent, as the file system gives it
    std::u16string strPath;  // the path results below it are reported under
    std::uint32_t nQueue = 0;
    // A link (or an entry of unknown type) names its folder's identity while it is listed:
    // claimed then (bClaimed), or left to the walk because another path claimed it first.
    platform::FileIdentity expected;
    bool bClaimed = false;
    bool bOnDemand = false;  // not read ahead; the walk opens it when it gets there
    bool bForced = false;    // listed whatever was claimed: the walk itself asked for it
    bool bHoldsParentRef = false;
    bool bHoldsSlot = false;  // counts in the read-ahead window

    // Set by the lister before the node is Listed.
    platform::FileIdentity identity;
    int nOpenError = 0;
    int nReadError = 0;
    bool bUnlisted = false;  // opened but not listed: it is one of its own ancestors
    std::uint32_t nEntries = 0;
    std::vector<QvListedEntry> entries;

    std::atomic<QvNodeState> state{QvNodeState::Taken};
    std::atomic<bool> bCancelled{false};  // the walk will not enter it

    // Kept open while subfolders still have to be opened against it; each of those holds a
    // use, and whoever gives back the last one closes it.
    platform::FolderHandle folder;
    std::atomic<int> nFolderUsers{0};
    bool bKeptFolder = false;  // counted against the kept-folder budget
};

// Frees a tree of nodes without recursion, however deep.
void FreeNodeTree(std::unique_ptr<QvReadNode> pRoot);

}  // namespace qv
