#include "platform/FileCopy.h"

#include "platform/SafeWrite.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace qv::platform {
namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int Get() const { return m_fd; }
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
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!WriteAll(out, std::string_view(buffer, static_cast<std::size_t>(n))))
            return false;
    }
}

}  // namespace

bool CopyFileReplacing(const char* source, const char* target) {
    if (source == nullptr || target == nullptr)
        return false;
    Descriptor in(::open(source, O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0)
        return false;
    struct stat from {};
    if (::fstat(in.Get(), &from) != 0 || S_ISDIR(from.st_mode))
        return false;
    struct stat to {};
    if (::stat(target, &to) == 0) {
        if (to.st_dev == from.st_dev && to.st_ino == from.st_ino)
            return false;
        if (S_ISDIR(to.st_mode))
            return false;
    }
    std::string temp = TempPatternBeside(target, "qvcopy");
    Descriptor out(::mkostemp(temp.data(), O_CLOEXEC));
    if (out.Get() < 0)
        return false;
    const bool copied = CopyContent(in.Get(), out.Get(), from.st_size) &&
                        ::fchmod(out.Get(), from.st_mode & 0777) == 0;
    if (!out.Close() || !copied || ::rename(temp.c_str(), target) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace qv::platform
