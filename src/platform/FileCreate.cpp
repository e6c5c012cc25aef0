#include "platform/FileCreate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "platform/SafeWrite.h"

namespace qv::platform {

int CreateNewFile(const char* path, std::string_view bytes, unsigned mode) {
    if (path == nullptr || *path == '\0')
        return ENOENT;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          static_cast<mode_t>(mode));
    if (fd < 0)
        return errno;
    // The umask may have taken bits away from a mode that was asked for on purpose.
    int rc = ::fchmod(fd, static_cast<mode_t>(mode)) == 0 ? 0 : errno;
    if (rc == 0 && !WriteAll(fd, bytes))
        rc = errno != 0 ? errno : EIO;
    if (rc == 0 && ::fsync(fd) != 0)
        rc = errno;
    if (::close(fd) != 0 && rc == 0)
        rc = errno;
    if (rc != 0)
        ::unlink(path);
    return rc;
}

}  // namespace qv::platform
