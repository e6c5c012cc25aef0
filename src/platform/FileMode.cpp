#include "platform/FileMode.h"

#include <sys/stat.h>

namespace qv::platform {

bool AddExecuteBits(const char* path) {
    struct stat st {};
    if (path == nullptr || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    mode_t mode = st.st_mode & 07777;
    if ((mode & S_IRUSR) != 0)
        mode |= S_IXUSR;
    if ((mode & S_IRGRP) != 0)
        mode |= S_IXGRP;
    if ((mode & S_IROTH) != 0)
        mode |= S_IXOTH;
    return ::chmod(path, mode | S_IXUSR) == 0;
}

}  // namespace qv::platform
