// The yardstick of the read-ahead benchmark: a walk on one thread that does nothing but read
// folders the way the search reads them (openat relative to the parent with the walk's flags,
// getdents64 with the walk's buffer size, recursion by d_type, the same substring test on each
// name) and stores nothing. Usage: qvbench-readloop PATH TEXT; prints the number of names that
// contain TEXT.
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/DirReader.h"

namespace {

constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;
constexpr std::size_t kBuffer = qv::platform::DirReader::kBufferBytes;

long ReadBelow(int fd, const char* text) {
    long nHits = 0;
    const std::unique_ptr<char[]> buffer(new char[kBuffer]);
    for (;;) {
        const long n = ::syscall(SYS_getdents64, fd, buffer.get(), kBuffer);
        if (n <= 0)
            return nHits;
        for (long at = 0; at < n;) {
            const auto* d = reinterpret_cast<const dirent64*>(buffer.get() + at);
            at += d->d_reclen;
            const char* name = d->d_name;
            if (std::strstr(name, text) != nullptr)
                ++nHits;
            if (d->d_type != DT_DIR ||
                (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))))
                continue;
            const int child = ::openat(fd, name, kFlags);
            if (child >= 0) {
                nHits += ReadBelow(child, text);
                ::close(child);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qvbench-readloop PATH TEXT\n");
        return 2;
    }
    const int fd = ::open(argv[1], kFlags);
    if (fd < 0) {
        std::perror(argv[1]);
        return 2;
    }
    std::printf("%ld\n", ReadBelow(fd, argv[2]));
    ::close(fd);
    return 0;
}
