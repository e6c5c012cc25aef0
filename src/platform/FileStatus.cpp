/*
 * Answers questions about a path from a fresh stat or lstat on each call.
 */
#include "platform/FileStatus.h"

#include <sys/stat.h>

namespace qv::platform {

PathKind GetPathKind(const char* path) {
    struct stat st {};
    // Any lookup failure counts as missing, including a denied one or a dangling link.
    if (path == nullptr || path[0] == '\0' || ::stat(path, &st) != 0)
        return PathKind::Missing;
    // Pipes and devices count as File too.
    return S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::File;
}

bool GetFileIdentity(const char* path, FileIdentity& identity) {
    struct stat st {};
    if (path == nullptr || path[0] == '\0' || ::stat(path, &st) != 0)
        return false;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    return true;
}

bool IsSymbolicLink(const char* path) {
    struct stat st {};
    return path != nullptr && ::lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace qv::platform
