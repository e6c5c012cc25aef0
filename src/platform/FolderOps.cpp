/*
 * Each function wraps one removing or making system call and turns its result into true or false,
 * with errno left as the call set it. A null path returns false before any call, so errno then
 * keeps its old value.
 */
#include "platform/FolderOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace qv::platform {

bool MakeFolder(const char* path) {
    return path != nullptr && ::mkdir(path, 0777) == 0;
}

bool RemoveFolder(const char* path) {
    return path != nullptr && ::rmdir(path) == 0;
}

bool RemoveFolderIfSame(const char* path, const FileIdentity& identity) {
    struct stat st {};
    if (path == nullptr || ::lstat(path, &st) != 0)
        return false;
    // lstat does not follow a link, so a link at path is refused here even when it leads to the
    // folder with that identity.
    if (!S_ISDIR(st.st_mode) || !(FileIdentity{st.st_dev, st.st_ino} == identity)) {
        errno = ESTALE;
        return false;
    }
    return ::rmdir(path) == 0;
}

bool RemoveFile(const char* path) {
    return path != nullptr && ::unlink(path) == 0;
}

bool MakeFolderAt(const FolderHandle& parent, const char* name, unsigned mode) {
    return ::mkdirat(parent.Descriptor(), name, static_cast<mode_t>(mode)) == 0;
}

bool RemoveFolderAt(const FolderHandle& parent, const char* name) {
    return ::unlinkat(parent.Descriptor(), name, AT_REMOVEDIR) == 0;
}

bool RemoveFileAt(const FolderHandle& parent, const char* name) {
    return ::unlinkat(parent.Descriptor(), name, 0) == 0;
}

}  // namespace qv::platform
