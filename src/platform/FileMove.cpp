/*
 * Moves an entry by rename, falling back to copy and unlink between file systems.
 */
#include "platform/FileMove.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "platform/FileCopy.h"
#include "platform/LinkCopy.h"

namespace qv::platform {

int MoveTo(const char* source, const char* target, CopyControl* pControl) {
    if (source == nullptr || target == nullptr || source[0] == '\0' || target[0] == '\0')
        return EINVAL;
    CopyControl plain;
    CopyControl& control = pControl != nullptr ? *pControl : plain;
    struct stat from {};
    if (const int nCheck = CheckTargetOf(source, target, control, from); nCheck != 0)
        return nCheck;
    const FileIdentity identity{from.st_dev, from.st_ino};
    if (::rename(source, target) == 0) {
        // A rename keeps the inode, so the placed entry has the source's identity.
        control.OnPlaced(identity, identity);
        return 0;
    }
    if (errno != EXDEV)
        return errno;
    // Stays EXDEV for folders, pipes and devices, which are not copied.
    int nCopied = EXDEV;
    if (S_ISLNK(from.st_mode)) {
        nCopied = CopyLinkTo(source, target, &control);
    } else if (S_ISREG(from.st_mode)) {
        nCopied = CopyFileTo(source, target, &control);
    }
    // The source goes only after a whole copy; a stopped or failed one leaves it.
    if (nCopied != 0)
        return nCopied;
    ::unlink(source);
    return 0;
}

}  // namespace qv::platform
