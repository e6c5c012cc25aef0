#include "platform/FolderHandle.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <string>

namespace qv::platform {
namespace {

constexpr int kOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;

int FlagsFor(LinkRule rule) {
    return rule == LinkRule::NoFollow ? kOpenFlags | O_NOFOLLOW : kOpenFlags;
}

}  // namespace

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

bool FolderHandle::Take(int fd) {
    Close();
    if (fd < 0)
        return false;
    m_fd = fd;
    return true;
}

bool FolderHandle::Open(const char* path, LinkRule rule) {
    if (path == nullptr || path[0] == '\0') {
        Close();
        errno = ENOENT;
        return false;
    }
    if (rule == LinkRule::Follow)
        return Take(::open(path, kOpenFlags));
    // A trailing separator or "." makes the kernel resolve the last name, link or not.
    std::string trimmed(path);
    for (;;) {
        while (trimmed.size() > 1 && trimmed.back() == '/')
            trimmed.pop_back();
        if (trimmed.size() < 2 || trimmed.compare(trimmed.size() - 2, 2, "/.") != 0)
            break;
        trimmed.pop_back();
    }
    return Take(::open(trimmed.c_str(), FlagsFor(rule)));
}

bool FolderHandle::OpenAt(const FolderHandle& parent, const char* name, LinkRule rule) {
    if (!parent.IsOpen() || name == nullptr || name[0] == '\0') {
        Close();
        errno = !parent.IsOpen() ? EBADF : ENOENT;
        return false;
    }
    return Take(::openat(parent.m_fd, name, FlagsFor(rule)));
}

bool FolderHandle::OpenParentOf(const FolderHandle& child) {
    return OpenAt(child, "..", LinkRule::NoFollow);
}

void FolderHandle::Close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool FolderHandle::GetStatus(struct stat& st) const {
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    return ::fstat(m_fd, &st) == 0;
}

bool FolderHandle::GetIdentity(FileIdentity& identity) const {
    struct stat st {};
    if (!GetStatus(st))
        return false;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    return true;
}

namespace {

// A share of the descriptor limit, within [least, most].
std::size_t ShareOfLimit(std::size_t divisor, std::size_t least, std::size_t most) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return most;
    return std::clamp(static_cast<std::size_t>(limit.rlim_cur / divisor), least, most);
}

std::size_t FreeDescriptors() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<std::size_t>::max();
    const std::size_t nLimit = static_cast<std::size_t>(limit.rlim_cur);
    const std::size_t nOpen = CountOpenDescriptors();
    return nOpen < nLimit ? nLimit - nOpen : 0;
}

}  // namespace

std::size_t CountOpenDescriptors() {
    DIR* pDir = ::opendir("/proc/self/fd");
    if (pDir == nullptr)
        return 0;
    std::size_t nOpen = 0;
    while (const dirent* pEntry = ::readdir(pDir)) {
        if (pEntry->d_name[0] != '.')
            ++nOpen;
    }
    ::closedir(pDir);
    return nOpen > 0 ? nOpen - 1 : 0;  // the listing's own
}

std::size_t SuggestedOpenFolders() {
    // An eighth of the limit leaves the rest of the process its descriptors.
    return ShareOfLimit(8, 4, 64);
}

std::size_t ReadAheadDescriptors() {
    // A quarter, held only while one search runs; enough for a few dozen threads at 1024. Of
    // what the process has not opened already, at most half, and at least the walk's own
    // three (the root, the folder it reads and one it opens).
    constexpr std::size_t kWalkAlone = 3;
    return std::max(kWalkAlone, std::min(ShareOfLimit(4, 4, 256), FreeDescriptors() / 2));
}

}  // namespace qv::platform
