#include "platform/DirReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace qv::platform {
namespace {

constexpr std::size_t kBufferSize = 32 * 1024;
constexpr int kOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;

EntryType TypeOf(unsigned char dtype) {
    switch (dtype) {
        case DT_DIR:
            return EntryType::Folder;
        case DT_LNK:
            return EntryType::Link;
        case DT_UNKNOWN:
            return EntryType::Unknown;
        default:
            return EntryType::File;
    }
}

}  // namespace

bool DirReader::Open(const char* path) {
    Close();
    if (path == nullptr || path[0] == '\0') {
        errno = ENOENT;
        return false;
    }
    return Attach(::open(path, kOpenFlags));
}

bool DirReader::OpenAt(const DirReader& parent, const char* name) {
    Close();
    if (parent.m_fd < 0 || name == nullptr)
        return false;
    return Attach(::openat(parent.m_fd, name, kOpenFlags));
}

bool DirReader::Attach(int fd) {
    if (fd < 0)
        return false;
    m_fd = fd;
    if (!m_pBuffer)
        m_pBuffer = std::make_unique<char[]>(kBufferSize);
    m_nPos = m_nEnd = 0;
    m_bDone = false;
    return true;
}

void DirReader::Close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_nPos = m_nEnd = 0;
    m_bDone = true;
}

bool DirReader::Fill() {
    for (;;) {
        const ssize_t n = ::getdents64(m_fd, m_pBuffer.get(), kBufferSize);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_bDone = true;
            return false;
        }
        m_nPos = 0;
        m_nEnd = static_cast<std::size_t>(n);
        return true;
    }
}

bool DirReader::Next(DirEntry& entry) {
    if (m_fd < 0 || m_bDone)
        return false;
    if (m_nPos >= m_nEnd && !Fill())
        return false;
    const auto* d = reinterpret_cast<const dirent64*>(m_pBuffer.get() + m_nPos);
    m_nPos += d->d_reclen;
    entry.name = d->d_name;
    entry.length = std::strlen(d->d_name);
    entry.type = TypeOf(d->d_type);
    return true;
}

bool DirReader::ResolvesToFolder(const DirEntry& entry) const {
    if (entry.type == EntryType::Folder)
        return true;
    if (entry.type == EntryType::File)
        return false;
    struct stat st {};
    return ::fstatat(m_fd, entry.name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

bool DirReader::IsRealFolder(const DirEntry& entry) const {
    if (entry.type != EntryType::Unknown)
        return entry.type == EntryType::Folder;
    struct stat st {};
    return ::fstatat(m_fd, entry.name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

bool DirReader::GetIdentity(FileIdentity& identity) const {
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return false;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    return true;
}

}  // namespace qv::platform
