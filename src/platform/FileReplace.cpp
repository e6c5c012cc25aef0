#include "platform/FileReplace.h"

#include "platform/SafeWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <string>

namespace qv::platform {
bool WriteFileReplacing(const char* path, std::string_view bytes, const char* backupPath) {
    if (path == nullptr || *path == '\0')
        return false;
    struct stat old {};
    const bool bExists = ::stat(path, &old) == 0;
    if (bExists && !S_ISREG(old.st_mode))
        return false;
    std::string temp = TempPatternBeside(path, "qvsave");
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool bOk = WriteAll(fd, bytes);
    if (bOk && bExists)
        bOk = ::fchmod(fd, old.st_mode & 07777) == 0;
    if (bOk)
        bOk = ::fsync(fd) == 0;
    if (::close(fd) != 0)
        bOk = false;
    const bool bBackup = bExists && backupPath != nullptr && *backupPath != '\0';
    bool bMovedAside = false;
    if (bOk && bBackup) {
        // A second name for the old file keeps path in place until the final rename.
        ::unlink(backupPath);
        if (::link(path, backupPath) != 0) {
            bOk = std::rename(path, backupPath) == 0;
            bMovedAside = bOk;
        }
    }
    if (bOk && std::rename(temp.c_str(), path) != 0) {
        if (bMovedAside)
            std::rename(backupPath, path);
        bOk = false;
    }
    if (!bOk)
        ::unlink(temp.c_str());
    return bOk;
}

}  // namespace qv::platform
