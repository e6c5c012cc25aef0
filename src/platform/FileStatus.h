// What a path names: whether it exists, whether it is a folder, and its identity.
#pragma once

#include <cstdint>

namespace qv::platform {

enum class PathKind { Missing, File, Folder };

// Follows links, as the path would be opened.
PathKind GetPathKind(const char* path);

inline bool PathExists(const char* path) {
    return GetPathKind(path) != PathKind::Missing;
}
inline bool IsFolder(const char* path) {
    return GetPathKind(path) == PathKind::Folder;
}

// Device and inode: two paths with the same identity are one file or folder.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// False when the path cannot be looked at.
bool GetFileIdentity(const char* path, FileIdentity& identity);

// True when the path itself is a symbolic link (not followed).
bool IsSymbolicLink(const char* path);

}  // namespace qv::platform
