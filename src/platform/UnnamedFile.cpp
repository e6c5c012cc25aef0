/*
 * Keeps a file out of sight while it is filled and checked, then puts it under its final name. The
 * constructor opens it unnamed, or under a hidden name where that is unsupported, and m_hiddenName
 * records which way was taken. GiveName follows that choice: a hidden file is renamed, an unnamed
 * one is linked through its descriptor. For this reason the name must be given before Close.
 */
#include "platform/UnnamedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace qv::platform {
namespace {

bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Repeats step (given the bytes moved so far, it moves more) until all nLen are moved; false
// when a step moves none.
template <typename Step>
bool MoveAll(std::size_t nLen, Step step) {
    for (std::size_t nDone = 0; nDone < nLen;) {
        const ssize_t n = step(nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        nDone += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

UnnamedFile::UnnamedFile(std::string folder) : m_folder(std::move(folder)) {
    m_fd = ::open(m_folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // EOPNOTSUPP comes from a file system without unnamed files, EISDIR from a kernel that does
    // not know the flag; other errors are final.
    if (m_fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR))
        return;
    std::string pattern = m_folder + "/.qvtrawlix-unnamed-XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    m_fd = ::mkostemp(path.data(), O_CLOEXEC);
    // Skips the folder and the slash: with "/tmp" the name starts at index 5.
    if (m_fd >= 0)
        m_hiddenName = path.data() + m_folder.size() + 1;
}

UnnamedFile::~UnnamedFile() {
    Close();
    if (!m_hiddenName.empty())
        ::unlink((m_folder + "/" + m_hiddenName).c_str());
}

bool UnnamedFile::Append(const void* pData, std::size_t nLen) {
    const auto* pBytes = static_cast<const unsigned char*>(pData);
    return m_fd >= 0 && MoveAll(nLen, [&](std::size_t nDone) {
               return ::write(m_fd, pBytes + nDone, nLen - nDone);
           });
}

bool UnnamedFile::Truncate(std::uint64_t nSize) {
    // ftruncate leaves the write position alone. Without the seek, an Append after a cut from 100
    // to 40 bytes would land at 100 and leave a gap of zeros.
    return m_fd >= 0 && ::ftruncate(m_fd, static_cast<off_t>(nSize)) == 0 &&
           ::lseek(m_fd, static_cast<off_t>(nSize), SEEK_SET) >= 0;
}

bool UnnamedFile::ReadAt(std::uint64_t nOffset, void* pBuffer, std::size_t nLen) const {
    auto* pBytes = static_cast<unsigned char*>(pBuffer);
    // pread does not move the position Append writes at; at the end of the file it returns 0,
    // which MoveAll turns into false.
    return m_fd >= 0 && MoveAll(nLen, [&](std::size_t nDone) {
               return ::pread(m_fd, pBytes + nDone, nLen - nDone,
                              static_cast<off_t>(nOffset + nDone));
           });
}

// 0 also stands for a closed file or a failed fstat.
std::uint64_t UnnamedFile::Size() const {
    struct stat st {};
    return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

bool UnnamedFile::SetMode(unsigned mode) {
    return m_fd >= 0 && ::fchmod(m_fd, static_cast<mode_t>(mode)) == 0;
}

int UnnamedFile::GiveName(const std::string& name) {
    if (!IsPlainName(name))
        return EINVAL;
    if (m_fd < 0)
        return EBADF;
    const std::string target = m_folder + "/" + name;
    if (!m_hiddenName.empty()) {
        // rename replaces a file or a link, and refuses a folder with EISDIR.
        if (::rename((m_folder + "/" + m_hiddenName).c_str(), target.c_str()) != 0)
            return errno;
        // The hidden name is gone now; the destructor must not try to remove it.
        m_hiddenName.clear();
        return 0;
    }
    // The descriptor's /proc link, followed by linkat, gives an unnamed file a name without
    // special privileges.
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    // linkat never replaces, so a taken name is removed and the link tried once more; a name taken
    // again by then ends in EEXIST.
    for (int nTry = 0; nTry < 2; ++nTry) {
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno != EEXIST)
            return errno;
        // What an earlier run left there goes, unless it is a folder.
        struct stat st {};
        // lstat sees a link to a folder as a link, which may be removed.
        if (::lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return EISDIR;
        if (::unlink(target.c_str()) != 0 && errno != ENOENT)
            return errno;
    }
    return EEXIST;
}

void UnnamedFile::Close() {
    if (m_fd >= 0)
        ::close(m_fd);
    // Makes a second Close, such as the destructor's, do nothing.
    m_fd = -1;
}

}  // namespace qv::platform
