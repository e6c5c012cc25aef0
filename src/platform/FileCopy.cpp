#include "platform/FileCopy.h"

#include "platform/SafeWrite.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string>
#include <vector>

namespace qv::platform {
namespace {

constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int Get() const { return m_fd; }
    void Reset(int fd) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool CopyContent(int in, int out, off_t size) {
    off_t left = size;
    while (left > 0) {
        const ssize_t n =
            ::copy_file_range(in, nullptr, out, nullptr, static_cast<std::size_t>(left), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        left -= n;
    }
    // Files that grew, pseudo files that report size 0, and file systems without
    // copy_file_range end with a plain read and write loop.
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!WriteAll(out, std::string_view(buffer.data(), static_cast<std::size_t>(n))))
            return false;
    }
}

// Replaces the trailing X of the pattern with random letters and digits; attempt varies the
// name when the random source is not ready yet.
void FillPattern(std::string& pattern, int attempt) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[16] = {};
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) < 0) {
        const auto seed = static_cast<unsigned>(::getpid()) * 2654435761u +
                          static_cast<unsigned>(attempt) * 40503u;
        for (std::size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>((seed >> (i % 4 * 8)) + i * 37u);
    }
    std::size_t i = 0;
    for (auto it = pattern.rbegin(); it != pattern.rend() && *it == 'X'; ++it, ++i)
        *it = kLetters[bytes[i % sizeof bytes] % (sizeof kLetters - 1)];
}

// Makes a new entry under a free temporary name beside name; make(temp) returns false with
// errno, EEXIST asking for another name.
template <typename Make>
bool MakeBeside(const char* name, std::string& temp, Make&& make) {
    for (int attempt = 0; attempt < 64; ++attempt) {
        temp = TempPatternBeside(name, "qvcopy");
        FillPattern(temp, attempt);
        if (make(temp.c_str()))
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Moves the whole temporary entry over name, or removes it.
bool PlaceOver(int folder, const std::string& temp, const char* name) {
    if (::renameat(folder, temp.c_str(), folder, name) == 0)
        return true;
    const int error = errno;
    ::unlinkat(folder, temp.c_str(), 0);
    errno = error;
    return false;
}

bool CopyOpenFile(int in, int folder, const char* name) {
    struct stat from {};
    if (::fstat(in, &from) != 0)
        return false;
    if (!S_ISREG(from.st_mode)) {
        errno = S_ISDIR(from.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    struct stat to {};
    if (::fstatat(folder, name, &to, 0) == 0) {
        if (to.st_dev == from.st_dev && to.st_ino == from.st_ino) {
            errno = EEXIST;
            return false;
        }
        if (S_ISDIR(to.st_mode)) {
            errno = EISDIR;
            return false;
        }
    }
    std::string temp;
    Descriptor out;
    if (!MakeBeside(name, temp, [&](const char* t) {
            out.Reset(::openat(folder, t, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            return out.Get() >= 0;
        })) {
        return false;
    }
    const bool copied =
        CopyContent(in, out.Get(), from.st_size) && ::fchmod(out.Get(), from.st_mode & 0777) == 0;
    if (!out.Close() || !copied) {
        const int error = errno;
        ::unlinkat(folder, temp.c_str(), 0);
        errno = error;
        return false;
    }
    return PlaceOver(folder, temp, name);
}

bool ReadLinkAt(int folder, const char* name, std::string& text) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlinkat(folder, name, buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (static_cast<std::size_t>(n) < buffer.size()) {
            text.assign(buffer.data(), static_cast<std::size_t>(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

bool CopyFileReplacing(const char* source, const char* target) {
    if (source == nullptr || target == nullptr)
        return false;
    Descriptor in(::open(source, kReadFlags));
    if (in.Get() < 0)
        return false;
    const std::string path(target);
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    FolderHandle into;
    if (name.empty() || !into.Open(folder.c_str(), LinkRule::Follow))
        return false;
    return CopyOpenFile(in.Get(), into.Descriptor(), name.c_str());
}

bool CopyFileAt(const FolderHandle& fromFolder, const char* fromName, const FolderHandle& toFolder,
                const char* toName) {
    Descriptor in(::openat(fromFolder.Descriptor(), fromName, kReadFlags | O_NOFOLLOW));
    if (in.Get() < 0)
        return false;
    return CopyOpenFile(in.Get(), toFolder.Descriptor(), toName);
}

bool CopyLinkAt(const FolderHandle& fromFolder, const char* fromName, const FolderHandle& toFolder,
                const char* toName) {
    std::string text;
    if (!ReadLinkAt(fromFolder.Descriptor(), fromName, text))
        return false;
    const int folder = toFolder.Descriptor();
    std::string temp;
    return MakeBeside(toName, temp,
                      [&](const char* t) { return ::symlinkat(text.c_str(), folder, t) == 0; }) &&
           PlaceOver(folder, temp, toName);
}

bool CopySpecialAt(const FolderHandle& fromFolder, const char* fromName,
                   const FolderHandle& toFolder, const char* toName) {
    struct stat st {};
    if (::fstatat(fromFolder.Descriptor(), fromName, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode) && !S_ISCHR(st.st_mode) &&
        !S_ISBLK(st.st_mode)) {
        errno = EINVAL;
        return false;
    }
    const int folder = toFolder.Descriptor();
    const mode_t mode = st.st_mode & (S_IFMT | 07777);
    std::string temp;
    return MakeBeside(toName, temp,
                      [&](const char* t) { return ::mknodat(folder, t, mode, st.st_rdev) == 0; }) &&
           PlaceOver(folder, temp, toName);
}

}  // namespace qv::platform
