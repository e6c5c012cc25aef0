// Listing one folder of a read-ahead walk on whichever thread takes it: opened against its
// parent, read with the types the listing gives, the rules applied to each entry, the hits'
// paths made and the subfolders queued for the readers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/DirReader.h"
#include "platform/FolderHandle.h"
#include "search/QvEntryMatcher.h"
#include "search/QvFolderClaims.h"
#include "search/QvNodeFolders.h"
#include "search/QvNodeRecycler.h"
#include "search/QvReadNode.h"

namespace qv {

class QvReaderPool;

// For tests: told on a reader's thread as it is about to read a folder it opened, with the
// folder's name inside its parent; a reader can be held up there.
class IQvReaderWatch {
public:
    virtual ~IQvReaderWatch() = default;
    virtual void onReaderOpened(std::string_view name) = 0;
};

// What every lister of one walk shares.
struct QvListContext {
    const QvEntryMatcher& matcher;
    QvFolderClaims& claims;
    QvNodeFolders& folders;
    QvNodeRecycler& nodes;
    QvReaderPool& pool;
    bool bKeepBytes = false;  // the listed files' names as bytes too
    IQvReaderWatch* pReaderWatch = nullptr;
    bool bFollowLinks = true;
    bool bOneFileSystem = false;
    std::uint64_t nRootDevice = 0;  // set once the root is open, before any reader starts

    platform::LinkRule ChildRule() const {
        return bFollowLinks ? platform::LinkRule::Follow : platform::LinkRule::NoFollow;
    }
    // Whether the walk may enter the folder, opened: the root, or one on its device.
    bool MayEnter(const QvReadNode& node) const {
        return !bOneFileSystem || node.pParent == nullptr || node.identity.device == nRootDevice;
    }
};

// Told while the walk's own thread lists a folder, every so many entries: a large folder must
// not hold up the window's events or a stop. False ends the listing there.
class IQvListingWatch {
public:
    virtual ~IQvListingWatch() = default;
    virtual bool GoOnListing() = 0;
};

// The folder a lister goes on with, already open (or the errno of opening it) when its parent
// could not keep its descriptor.
struct QvNextFolder {
    QvReadNode* pNode = nullptr;
    platform::FolderHandle folder;
    int nOpenError = 0;
};

class QvFolderLister {
public:
    // nOwner: which of the context's threads this lister runs on.
    QvFolderLister(const QvListContext& context, unsigned nOwner)
        : m_context(context), m_nOwner(nOwner) {}
    QvFolderLister(const QvFolderLister&) = delete;
    QvFolderLister& operator=(const QvFolderLister&) = delete;

    // Not owned; for the lister on the walk's own thread.
    void SetWatch(IQvListingWatch* pWatch) { m_pWatch = pWatch; }
    // For measurements: the entries this lister has read.
    std::uint64_t EntriesListed() const { return m_nListed; }

    // Lists the Taken node (opening it unless next carries it) and makes it Listed; its
    // subfolders go to the queue nQueue. A reader (bByReader) keeps the first subfolder to list
    // next while the read-ahead window has room, wakes readers for the rest and counts the
    // listing in the window; the walk enters what it lists itself at once.
    QvNextFolder List(QvNextFolder&& next, unsigned nQueue, bool bByReader);
    // Marks a node that will not be entered as done without reading it.
    void Skip(QvReadNode& node);
    // Gives up a node whose listing failed half way (out of memory): nothing of it is kept.
    void Abandon(QvReadNode& node, int nError);

private:
    bool Open(QvNextFolder& next, platform::FolderHandle& folder);
    // False when the folder is one of its own ancestors (a loop made by a link or a mount).
    bool ClaimOrIsNew(const QvReadNode& node);
    // Whether a folder above the node has the identity (the node itself does not count).
    static bool IsAncestor(const QvReadNode& node, const platform::FileIdentity& identity);
    void Read(QvReadNode& node, platform::FolderHandle&& folder);
    void AddEntry(QvReadNode& node, const platform::DirEntry& entry, std::uint32_t nOrdinal);
    void MakeChild(QvReadNode& node, QvListedEntry& listed, const platform::DirEntry& entry,
                   bool bLookedUp, const platform::FileIdentity& target);
    QvNextFolder HandOut(QvReadNode& node, platform::FolderHandle&& folder, unsigned nQueue,
                         bool bByReader);

    const QvListContext& m_context;
    unsigned m_nOwner;
    IQvListingWatch* m_pWatch = nullptr;
    std::uint64_t m_nListed = 0;
    platform::DirReader m_reader;
    QvMatchScratch m_scratch;
    std::vector<QvReadNode*> m_children;
};

}  // namespace qv
