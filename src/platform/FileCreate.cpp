#include "platform/FileCreate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "platform/SafeWrite.h"

namespace qv::platform {
namespace {

// The name is given up only while it still names the file this call made.
void RemoveIfOurs(const char* path, const struct stat& made) {
    struct stat now {};
    if (::lstat(path, &now) == 0 && now.st_dev == made.st_dev && now.st_ino == made.st_ino)
        ::unlink(path);
}

}  // namespace

int CreateNewFile(const char* path, std::string_view bytes, unsigned mode) {
    if (path == nullptr || *path == '\0')
        return ENOENT;
    const bool bByUmask = mode == kModeByUmask;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          static_cast<mode_t>(bByUmask ? 0666 : mode));
    if (fd < 0)
        return errno;
    struct stat made {};
    int rc = ::fstat(fd, &made) == 0 ? 0 : errno;
    // The umask may have taken bits away from a mode that was asked for on purpose.
    if (rc == 0 && !bByUmask && ::fchmod(fd, static_cast<mode_t>(mode)) != 0)
        rc = errno;
    if (rc == 0 && !WriteAll(fd, bytes))
        rc = errno != 0 ? errno : EIO;
    if (rc == 0 && ::fsync(fd) != 0)
        rc = errno;
    if (::close(fd) != 0 && rc == 0)
        rc = errno;
    if (rc != 0 && made.st_ino != 0)
        RemoveIfOurs(path, made);
    return rc;
}

}  // namespace qv::platform
