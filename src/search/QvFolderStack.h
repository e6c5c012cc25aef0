// The open folders of a depth-first walk, from the root down to the folder being listed, with
// a bounded number of descriptors and listing buffers whatever the depth.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/DirReader.h"
#include "platform/FolderHandle.h"
#include "platform/FolderPlace.h"

namespace qv {

// Past the bound the oldest folders are closed (their listing kept in memory). A folder that
// is needed again is reopened through ".." of the folder below it, or else by name from the
// nearest folder still open, and accepted only with the device and inode it had; one that
// cannot be found again reports a read error (ENOENT) for the rest of its listing.
class QvFolderStack {
public:
    // innerRule: whether folders below the root may be entered through links.
    // bListing: false when the folders are only made and opened, never listed.
    QvFolderStack(platform::LinkRule innerRule, bool bListing, std::size_t nMaxOpen);
    QvFolderStack(const QvFolderStack&) = delete;
    QvFolderStack& operator=(const QvFolderStack&) = delete;

    // Makes path the only folder; false with errno.
    bool OpenRoot(const char* path, platform::LinkRule rule);
    // Opens name inside the top folder without entering it; false with errno.
    bool OpenChild(const char* name, platform::FolderHandle& child,
                   platform::FileIdentity& identity);
    // The same, with the mount the child is on.
    bool OpenChild(const char* name, platform::FolderHandle& child, platform::FolderPlace& place);
    // Makes a child opened by OpenChild the top folder.
    void Push(platform::FolderHandle&& child, const platform::FileIdentity& identity,
              const char* name);
    // Leaves the top folder; the one below is open again, or reports why not when listed.
    void Pop();
    void Clear();

    bool IsEmpty() const { return m_nDepth == 0; }
    platform::DirReader& Top() { return m_frames[m_nDepth - 1]->reader; }
    const platform::FileIdentity& TopIdentity() const { return m_frames[m_nDepth - 1]->identity; }
    // The top folder's name inside its parent (the path, for the root).
    const std::string& TopName() const { return m_frames[m_nDepth - 1]->name; }
    // How many folders the walk is in from the root down, and the identity and name of the one
    // nLevel below the root.
    std::size_t Depth() const { return m_nDepth; }
    const platform::FileIdentity& IdentityAt(std::size_t nLevel) const {
        return m_frames[nLevel]->identity;
    }
    const std::string& NameAt(std::size_t nLevel) const { return m_frames[nLevel]->name; }

    void SetMaxOpen(std::size_t nMaxOpen);
    // Closes the oldest open folder but the root and the top, to be opened again when it is
    // needed; false when there is none.
    bool CloseOneFolder() { return CloseOldest(m_nDepth - 1); }

private:
    struct Frame {
        platform::DirReader reader;
        platform::FileIdentity identity;
        std::string name;
        bool bLost = false;  // could not be found again
    };

    Frame& At(std::size_t index) { return *m_frames[index]; }
    void MakeRoom(std::size_t keep);
    bool CloseOldest(std::size_t keep);
    void Reopen(std::size_t index);
    void ReopenDownTo(std::size_t index);
    bool OpenAgain(std::size_t index, platform::FolderHandle& folder, int& nError);
    void Attach(std::size_t index, platform::FolderHandle&& folder);
    void Lose(std::size_t from, std::size_t to, int nError);
    void CloseFrame(std::size_t index);

    platform::LinkRule m_innerRule;
    bool m_bListing;
    std::size_t m_nMaxOpen;
    std::vector<std::unique_ptr<Frame>> m_frames;  // reused from one folder to the next
    std::size_t m_nDepth = 0;
    std::size_t m_nOpen = 0;
    std::size_t m_nOldestOpen = 1;  // frames from 1 up to here are closed
};

}  // namespace qv
