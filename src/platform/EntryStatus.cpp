#include "platform/EntryStatus.h"

#include <sys/stat.h>

namespace qv::platform {

bool EntryExists(const char* path) {
    struct stat st {};
    return path != nullptr && path[0] != '\0' && ::lstat(path, &st) == 0;
}

bool IsRegularEntry(const char* path) {
    struct stat st {};
    return path != nullptr && path[0] != '\0' && ::lstat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool MayReplace(const char* target, const FileIdentity& source) {
    struct stat st {};
    if (::lstat(target, &st) != 0)
        return true;
    const FileIdentity existing{st.st_dev, st.st_ino};
    return existing != source && !S_ISDIR(st.st_mode);
}

}  // namespace qv::platform
