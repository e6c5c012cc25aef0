#include "platform/FileOpen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string>

namespace qv::platform {
namespace {

struct ModeFlags {
    int flags = 0;
    bool bReading = false;  // the file must exist and be a regular file
};

// The open(2) flags of a C mode; false for a mode fopen would refuse.
bool ParseMode(const std::string& mode, ModeFlags& out) {
    if (mode.empty())
        return false;
    const bool bPlus = mode.find('+') != std::string::npos;
    switch (mode[0]) {
        case 'r':
            out.flags = bPlus ? O_RDWR : O_RDONLY;
            out.bReading = true;
            return true;
        case 'w':
            out.flags = (bPlus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
            return true;
        case 'a':
            out.flags = (bPlus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
            return true;
        default:
            return false;
    }
}

// Opening a FIFO for reading would wait for a writer; opening without waiting and then
// looking at what was opened keeps a named pipe or a device from stalling the caller.
int OpenRegularForReading(const char* path, int flags) {
    int fd = -1;
    do {
        fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat st {};
    const int current = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || current < 0 ||
        ::fcntl(fd, F_SETFL, current & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::FILE* OpenFile(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr || path[0] == '\0')
        return nullptr;
    std::string native;
    for (const char* c = mode; *c != '\0'; ++c) {
        if (*c != 't')
            native.push_back(*c);
    }
    ModeFlags parsed;
    if (!ParseMode(native, parsed))
        return nullptr;
    if (!parsed.bReading) {
        // Close-on-exec, so programs we start do not inherit our files.
        native.push_back('e');
        return std::fopen(path, native.c_str());
    }
    const int fd = OpenRegularForReading(path, parsed.flags);
    if (fd < 0)
        return nullptr;
    std::FILE* pFile = ::fdopen(fd, native.c_str());
    if (pFile == nullptr)
        ::close(fd);
    return pFile;
}

}  // namespace qv::platform
