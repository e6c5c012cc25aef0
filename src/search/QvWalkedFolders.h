// The folders one search walk has entered, so that each (device and inode) is walked once, by
// the first path in the walk's order, in memory that does not grow with the tree.
#pragma once

#include <string_view>

#include "platform/FolderHandle.h"
#include "platform/FolderPlace.h"
#include "platform/MountTable.h"
#include "search/IQvWalkPath.h"
#include "search/QvFolderSet.h"

namespace qv {

// A folder entered through a real entry of its parent, on the parent's mount (a natural step),
// can be met again only through a link or a mount (a portal) to it or to a folder above it,
// since a folder has one parent. So only the folders entered through a portal are kept: a
// natural step is checked against them, and a portal's folder is looked up by climbing its
// ".." to the first folder the walk is in or kept, which tells whether the walk passed it:
// the walk has passed everything below a kept folder it left, and what comes before its path
// in a folder it is in. Climbing stops, and the folder counts as new, where the way up cannot
// be read or lies outside the walk; a folder met twice that way is walked twice, one met first
// is never skipped. Folders whose listing ended early are kept too: what lies below them was
// not walked.
//
// On a mount that shows a file system another mount shows too (a bind mount) a folder's
// identity does not tell its place, and without the system's word on mounts nothing does:
// there every folder is kept, as the simple rule has it.
class QvWalkedFolders {
public:
    // Starts a walk at the folder (open).
    void Start(const platform::FolderPlace& root);
    // Whether the walk enters the folder it opened (folder, at place) for the entry named entry
    // of its folder; false when the walk entered it before. bThroughLink: the entry is a link.
    // path: where the walk is, the entry's folder last.
    bool Enter(const platform::FolderHandle& folder, const platform::FolderPlace& place,
               bool bThroughLink, IQvWalkPath& path, std::string_view entry);
    // The folder's listing ended early: what lies below it was not walked.
    void NoteCutShort(const platform::FileIdentity& identity) { m_cutShort.Insert(identity); }

    // For tests and measurements: every folder kept, as where the system says nothing of
    // mounts.
    void SetKeepAll(bool bOn) { m_bKeepAll = bOn; }
    // How many folders are kept.
    std::size_t KeptCount() const { return m_kept.Size(); }

private:
    bool KeepsEveryFolder(const platform::FolderPlace& place);
    bool PassedBefore(const platform::FolderHandle& folder, const platform::FolderPlace& place,
                      IQvWalkPath& path, std::string_view entry);
    // ".." of folder; a descriptor the walk can spare is given back for it when none is free.
    static bool OpenParent(const platform::FolderHandle& folder, platform::FolderHandle& parent,
                           IQvWalkPath& path);
    // True when the entry with inode nInode comes before the one named branch in the listing
    // of parent, just opened.
    static bool ComesBefore(platform::FolderHandle&& parent, std::uint64_t nInode,
                            std::string_view branch);

    bool m_bKeepAll = false;
    QvFolderSet m_kept;
    QvFolderSet m_cutShort;
    platform::MountTable m_mounts;
};

}  // namespace qv
