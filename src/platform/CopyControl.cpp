/*
 * Decides whether a copy may replace its target, and gives a copy the mode and times of its
 * source. CheckTargetOf reads the source's status and passes its identity to CheckTarget; that
 * same status can later serve KeepModeAndTimes. Refusals are negative codes beside the positive
 * errno values, and CopyResultErrno maps both to errno.
 */
#include "platform/CopyControl.h"

#include "platform/EntryStatus.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace qv::platform {
namespace {

bool CannotHold(int nError) {
    return nError == EPERM || nError == ENOTSUP || nError == EOPNOTSUPP;
}

FileIdentity IdentityOf(const struct stat& st) {
    return FileIdentity{st.st_dev, st.st_ino};
}

}  // namespace

int CopyResultErrno(int nResult) {
    switch (nResult) {
        case 0:
            return 0;
        case kCopyReadOnlyTarget:
            return EACCES;
        case kCopyKeptTarget:
        case kCopySameEntry:
            return EEXIST;
        case kCopyStopped:
            return ECANCELED;
        default:
            // A negative code without a case of its own becomes EIO, so a failure never turns into
            // 0.
            return nResult > 0 ? nResult : EIO;
    }
}

int CopyControl::SetMode(int fd, unsigned mode) {
    return ::fchmod(fd, static_cast<mode_t>(mode)) == 0 ? 0 : errno;
}

int CopyControl::SetTimes(int fd, const std::timespec times[2]) {
    return ::futimens(fd, times) == 0 ? 0 : errno;
}

int CheckTarget(int folder, const char* name, const FileIdentity& source, CopyControl& control) {
    struct stat followed {};
    // The first look follows links, to catch a link that leads to the source or to a folder. Its
    // failure is not reported, as the target may be missing or a dangling link; the second look,
    // at the entry itself, settles that.
    if (::fstatat(folder, name, &followed, 0) == 0) {
        if (IdentityOf(followed) == source)
            return kCopySameEntry;
        if (S_ISDIR(followed.st_mode))
            return EISDIR;
    }
    struct stat own {};
    if (::fstatat(folder, name, &own, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    if (IdentityOf(own) == source)
        return kCopySameEntry;
    if (S_ISDIR(own.st_mode))
        return EISDIR;
    if (control.bRefuseReadOnly && S_ISREG(own.st_mode) && !MayWriteEntry(folder, name, own))
        return kCopyReadOnlyTarget;
    // MayReplace is asked last, so the caller hears only of targets that passed the other checks.
    return control.MayReplace(IdentityOf(own)) ? 0 : kCopyKeptTarget;
}

int CheckTargetOf(const char* source, const char* target, CopyControl& control, struct stat& from) {
    if (::lstat(source, &from) != 0)
        return errno;
    return CheckTarget(AT_FDCWD, target, IdentityOf(from), control);
}

int KeepModeAndTimes(CopyControl& control, int fd, const struct stat& from) {
    // The mask keeps the sticky bit and the nine permission bits: 04755 becomes 0755.
    const int nMode = control.SetMode(fd, from.st_mode & 01777);
    // A mode the file system cannot hold does not end the work; the times are still tried.
    if (nMode != 0 && !CannotHold(nMode))
        return nMode;
    const std::timespec times[2] = {from.st_atim, from.st_mtim};
    const int nTimes = control.SetTimes(fd, times);
    return nTimes != 0 && !CannotHold(nTimes) ? nTimes : 0;
}

int KeepModeAndTimes(CopyControl& control, const FolderHandle& folder, const struct stat& from) {
    return KeepModeAndTimes(control, folder.Descriptor(), from);
}

}  // namespace qv::platform
