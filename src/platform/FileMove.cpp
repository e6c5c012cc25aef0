#include "platform/FileMove.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "platform/EntryStatus.h"
#include "platform/FileCopy.h"
#include "platform/LinkCopy.h"

namespace qv::platform {

bool MoveReplacing(const char* source, const char* target) {
    if (source == nullptr || target == nullptr || source[0] == '\0' || target[0] == '\0')
        return false;
    struct stat from {};
    if (::lstat(source, &from) != 0)
        return false;
    if (!MayReplace(target, FileIdentity{from.st_dev, from.st_ino}))
        return false;
    if (::rename(source, target) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    bool copied = false;
    if (S_ISLNK(from.st_mode)) {
        copied = CopyLinkReplacing(source, target);
    } else if (S_ISREG(from.st_mode)) {
        copied = CopyFileReplacing(source, target);
    }
    if (!copied)
        return false;
    ::unlink(source);
    return true;
}

}  // namespace qv::platform
