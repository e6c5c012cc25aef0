/*
 * Answers questions about an entry by its status, taking a link as the link itself. An identity
 * pairs device and inode, because inode numbers are unique only within one file system.
 */
#include "platform/EntryStatus.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::platform {

bool EntryExists(const char* path) {
    struct stat st {};
    return path != nullptr && path[0] != '\0' && ::lstat(path, &st) == 0;
}

bool IsRegularEntry(const char* path) {
    struct stat st {};
    return path != nullptr && path[0] != '\0' && ::lstat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool GetEntryIdentity(const char* path, FileIdentity& identity) {
    struct stat st {};
    if (path == nullptr || ::lstat(path, &st) != 0)
        return false;
    // Written only on success, so the caller's identity keeps its old value after a failure.
    identity = FileIdentity{st.st_dev, st.st_ino};
    return true;
}

bool GetEntryIdentityAt(const FolderHandle& folder, const char* name, FileIdentity& identity) {
    struct stat st {};
    if (::fstatat(folder.Descriptor(), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    identity = FileIdentity{st.st_dev, st.st_ino};
    return true;
}

bool MayWriteEntry(int folder, const char* name, const struct stat& st) {
    // The owner bit is tested on its own because the access check lets root pass without it.
    // AT_EACCESS makes that check use the effective user and group, as opening the file would.
    return (st.st_mode & S_IWUSR) != 0 && ::faccessat(folder, name, W_OK, AT_EACCESS) == 0;
}

}  // namespace qv::platform
