// An open folder: the descriptor that names inside it are opened, made and removed against.
#pragma once

#include <sys/stat.h>

#include <cstddef>

#include "platform/FileStatus.h"

namespace qv::platform {

// Whether the last name of a path may be a link to the folder.
enum class LinkRule : unsigned char { Follow, NoFollow };

class FolderHandle {
public:
    FolderHandle() = default;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    FolderHandle(FolderHandle&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    ~FolderHandle() { Close(); }

    // Opens a folder by path; false with errno when it is none or cannot be opened. Under
    // NoFollow a link fails (ENOTDIR) also when written with trailing separators ("link/").
    bool Open(const char* path, LinkRule rule);
    // Opens the entry name of an open folder, which spares the kernel the walk down the path.
    bool OpenAt(const FolderHandle& parent, const char* name, LinkRule rule);
    // Opens the folder that holds child ("..").
    bool OpenParentOf(const FolderHandle& child);
    void Close();

    bool IsOpen() const { return m_fd >= 0; }
    bool GetIdentity(FileIdentity& identity) const;
    // The folder's own status (mode, times); false with errno.
    bool GetStatus(struct stat& st) const;

    // For the other facades of this folder only.
    int Descriptor() const { return m_fd; }

private:
    bool Take(int fd);

    int m_fd = -1;
};

// How many descriptors this process has open, counted in /proc; 0 when that cannot be read.
std::size_t CountOpenDescriptors();
// How many folders one walk should keep open at most, from the process's descriptor limit.
std::size_t SuggestedOpenFolders();
// How many descriptors a walk that reads folders on several threads may hold at once, from
// the same limit and what the process has open already; the threads and the folders they
// keep open share them.
std::size_t ReadAheadDescriptors();

}  // namespace qv::platform
