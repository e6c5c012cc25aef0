/*
 * Tries the atomic kernel rename first, and checks the target itself only where that is
 * unsupported.
 */
#include "platform/RenameNoReplace.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <cerrno>

namespace qv::platform {

RenameOutcome RenameNoReplace(const char* from, const char* to) {
    if (from == nullptr || to == nullptr || from[0] == '\0' || to[0] == '\0')
        return RenameOutcome::Failed;
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return RenameOutcome::Renamed;
    if (errno == EEXIST)
        return RenameOutcome::TargetExists;
    // Only these two errors can mean that the flag or the call is missing.
    if (errno != EINVAL && errno != ENOSYS)
        return RenameOutcome::Failed;
    struct stat st {};
    // lstat rather than stat, so a dangling link also counts as a taken name.
    if (::lstat(to, &st) == 0)
        return RenameOutcome::TargetExists;
    return ::rename(from, to) == 0 ? RenameOutcome::Renamed : RenameOutcome::Failed;
}

}  // namespace qv::platform
