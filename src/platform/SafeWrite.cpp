/*
 * Writes buffers in full and manages the hidden temporary files that stand beside a target. Writer
 * and cleaner build names through the same Split and TempPrefix, so the cleaner finds exactly what
 * the pattern can produce. A lock on the open file tells the two apart: HoldTemporary takes it,
 * and the kernel drops it when the writer's descriptors close, even by a crash.
 * RemoveStaleTemporaries then walks the folder and deletes matching files whose lock it can get.
 */
#include "platform/SafeWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string_view>

namespace qv::platform {
namespace {

constexpr std::size_t kRandomLength = 6;  // the Xs of a mkstemp pattern

struct SplitPath {
    std::string folder;  // with its trailing separator, or empty for the current folder
    std::string name;
};

// "/a/b.txt" gives "/a/" and "b.txt", and "b.txt" gives an empty folder, so folder + name is
// always the target again.
SplitPath Split(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    if (slash == std::string::npos)
        return {std::string(), target};
    return {target.substr(0, slash + 1), target.substr(slash + 1)};
}

std::string TempPrefix(const std::string& name, const char* tag) {
    std::string prefix(1, '.');
    // The cut at 200 bytes leaves room for the dots, a short tag, the dash and the random part
    // within the usual 255-byte name limit.
    prefix.append(name, 0, 200);
    prefix.append(1, '.').append(tag).append(1, '-');
    return prefix;
}

bool IsRandomPart(std::string_view text) {
    if (text.size() != kRandomLength)
        return false;
    for (const char c : text) {
        // Written out as ASCII ranges, so the locale has no say in it.
        const bool bAlnum =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!bAlnum)
            return false;
    }
    return true;
}

class FolderListing {
public:
    explicit FolderListing(const std::string& folder) {
        const int fd =
            ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            // On success the stream owns fd and closedir closes it; only after a failure is it
            // still ours to close.
            m_pDir = ::fdopendir(fd);
            if (m_pDir == nullptr)
                ::close(fd);
        }
    }
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;
    ~FolderListing() {
        if (m_pDir != nullptr)
            ::closedir(m_pDir);
    }

    int Fd() const { return m_pDir != nullptr ? ::dirfd(m_pDir) : -1; }
    // The next name, or null at the end.
    const char* Next() {
        // A folder that could not be opened reads as an empty one.
        if (m_pDir == nullptr)
            return nullptr;
        // The name lives in the stream's buffer, so use it before the next call.
        const dirent* pEntry = ::readdir(m_pDir);
        return pEntry != nullptr ? pEntry->d_name : nullptr;
    }

private:
    DIR* m_pDir = nullptr;
};

// Removes the entry when it is still the regular file that was opened and no one holds it.
bool RemoveIfAbandoned(int folderFd, const char* name) {
    struct stat before {};
    if (::fstatat(folderFd, name, &before, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(before.st_mode))
        return false;
    // Should the name change hands after the check above, O_NOFOLLOW refuses a link and O_NONBLOCK
    // keeps a FIFO from blocking the open.
    const int fd = ::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool bRemoved = false;
    struct stat opened {};
    // Same inode and device mean the same file as before; a lock that is refused means a writer
    // still holds it.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_ino == before.st_ino &&
        opened.st_dev == before.st_dev && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        struct stat now {};
        // The name may have been given to another file while we looked.
        bRemoved = ::fstatat(folderFd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
                   now.st_ino == opened.st_ino && now.st_dev == opened.st_dev &&
                   ::unlinkat(folderFd, name, 0) == 0;
    }
    ::close(fd);
    return bRemoved;
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure too, or the loop could spin forever.
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string TempPatternBeside(const std::string& target, const char* tag) {
    const SplitPath parts = Split(target);
    return parts.folder + TempPrefix(parts.name, tag) + std::string(kRandomLength, 'X');
}

bool HoldTemporary(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

int RemoveStaleTemporaries(const std::string& target, const char* tag) {
    const SplitPath parts = Split(target);
    const std::string prefix = TempPrefix(parts.name, tag);
    FolderListing listing(parts.folder);
    int removed = 0;
    while (const char* name = listing.Next()) {
        const std::string_view entry(name);
        // For target "a.txt" and tag "new" the prefix ".a.txt.new-" has 11 characters, so only
        // entries of 17 are looked at.
        if (entry.size() == prefix.size() + kRandomLength && entry.starts_with(prefix) &&
            IsRandomPart(entry.substr(prefix.size())) && RemoveIfAbandoned(listing.Fd(), name)) {
            ++removed;
        }
    }
    return removed;
}

}  // namespace qv::platform
