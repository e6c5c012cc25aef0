#include "platform/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/EntryStatus.h"
#include "platform/FileCopy.h"
#include "platform/SafeWrite.h"

namespace qv::platform {
namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit for one lookup
constexpr const char* kTempTag = "qvsave";

bool ReadLink(const std::string& path, std::string& target) {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (static_cast<std::size_t>(n) < buffer.size()) {
            target.assign(buffer.data(), static_cast<std::size_t>(n));
            return !target.empty();
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Follows path while it names a link, so that the rename replaces the file the links lead
// to rather than the link itself. out may name a missing file; false for a loop.
bool ResolveFinalTarget(const char* path, std::string& out) {
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            out = current;
            return true;
        }
        std::string link;
        if (!ReadLink(current, link))
            return false;
        if (link[0] == '/') {
            current = link;
        } else {
            const std::size_t slash = current.rfind('/');
            current =
                (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + link;
        }
    }
    return false;
}

// A second name for the old file keeps it in place until the final rename; where no hard
// link can be made, a copy serves.
bool KeepOldCopy(const std::string& target, const char* backupPath) {
    ::unlink(backupPath);
    return ::link(target.c_str(), backupPath) == 0 || CopyFileReplacing(target.c_str(), backupPath);
}

bool WriteTemporary(int fd, std::string_view bytes, const struct stat* pOld) {
    HoldTemporary(fd);
    bool bOk = WriteAll(fd, bytes);
    if (bOk && pOld != nullptr)
        bOk = ::fchmod(fd, pOld->st_mode & 07777) == 0;
    return bOk && ::fsync(fd) == 0;
}

}  // namespace

bool WriteFileReplacing(const char* path, std::string_view bytes, const char* backupPath) {
    if (path == nullptr || *path == '\0')
        return false;
    std::string target;
    if (!ResolveFinalTarget(path, target))
        return false;
    RemoveStaleTemporaries(target, kTempTag);
    struct stat old {};
    const bool bExists = ::lstat(target.c_str(), &old) == 0;
    if (!bExists && errno != ENOENT)
        return false;
    if (bExists && (!S_ISREG(old.st_mode) || !MayWriteEntry(AT_FDCWD, target.c_str(), old)))
        return false;
    std::string temp = TempPatternBeside(target, kTempTag);
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool bOk = WriteTemporary(fd, bytes, bExists ? &old : nullptr);
    if (::close(fd) != 0)
        bOk = false;
    if (bOk && bExists && backupPath != nullptr && *backupPath != '\0')
        bOk = KeepOldCopy(target, backupPath);
    // Should another save take the closed file for a stale one, the rename fails and the old
    // file stays.
    if (bOk)
        bOk = std::rename(temp.c_str(), target.c_str()) == 0;
    if (!bOk)
        ::unlink(temp.c_str());
    return bOk;
}

}  // namespace qv::platform
