// What a copy or move asks its caller while it works: whether an existing target may be
// replaced, what it made, whether to go on between chunks of a large file, and how the mode
// and times reach the copy.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>

#include "platform/FileStatus.h"
#include "platform/FolderHandle.h"

namespace qv::platform {

// Results of the copies and moves that take a CopyControl: 0, an errno value, or one of
// these refusals of their own.
inline constexpr int kCopyReadOnlyTarget = -1;  // the target is a file no one may write
inline constexpr int kCopyKeptTarget = -2;      // MayReplace said no
inline constexpr int kCopyStopped = -3;         // GoOn said no; nothing of the copy is left
inline constexpr int kCopySameEntry = -4;       // source and target are one entry

// The errno value a result stands for, for callers that report with errno.
int CopyResultErrno(int nResult);

class CopyControl {
public:
    CopyControl() = default;
    CopyControl(const CopyControl&) = delete;
    CopyControl& operator=(const CopyControl&) = delete;
    virtual ~CopyControl() = default;

    // An existing target (a file, a link, or a folder a tree copy merges into) with this
    // identity; false keeps it, and the copy of that entry fails with kCopyKeptTarget.
    virtual bool MayReplace(const FileIdentity& existing) {
        static_cast<void>(existing);
        return true;
    }
    // An entry is in place: the source's identity and that of what now stands at the target.
    virtual void OnPlaced(const FileIdentity& source, const FileIdentity& placed) {
        static_cast<void>(source);
        static_cast<void>(placed);
    }
    // Between the chunks of one file's bytes; false stops that copy.
    virtual bool GoOn(std::uint64_t nDone, std::uint64_t nTotal) {
        static_cast<void>(nDone);
        static_cast<void>(nTotal);
        return true;
    }
    // fchmod and futimens of the copy; 0 or an errno value.
    virtual int SetMode(int fd, unsigned mode);
    virtual int SetTimes(int fd, const std::timespec times[2]);

    // A regular file at the target that no one may write (no owner write bit, or the process
    // may not write it) stays, as the Windows copy refuses a read-only destination.
    bool bRefuseReadOnly = false;
};

// Gives fd the permission bits (without set-user and set-group, as the owner is ours) and
// the access and modification times of from, after its last write. A file system that
// cannot hold them (EPERM, ENOTSUP) is no failure, as with cp. 0 or an errno value.
int KeepModeAndTimes(CopyControl& control, int fd, const struct stat& from);
// The same for a folder, once its contents are in.
int KeepModeAndTimes(CopyControl& control, const FolderHandle& folder, const struct stat& from);

// Whether a copy of the entry with identity source may replace what stands at name inside
// the folder fd (AT_FDCWD with a whole path serves too): 0 when nothing stands there or it
// may go; EISDIR for a folder, kCopySameEntry when it is the source itself (through a link
// or as another hard link), or the refusal of pControl's rules.
int CheckTarget(int folder, const char* name, const FileIdentity& source, CopyControl& control);
// The same for the entry source itself (a link not followed), whose status lands in from.
int CheckTargetOf(const char* source, const char* target, CopyControl& control, struct stat& from);

}  // namespace qv::platform
