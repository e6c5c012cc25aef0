/*
 * Pairs access with a regular-file test, since a searchable folder also passes X_OK.
 */
#include "platform/FileMode.h"

#include <sys/stat.h>
#include <unistd.h>

namespace qv::platform {

bool IsExecutableFile(const char* path) {
    struct stat st {};
    return path != nullptr && ::stat(path, &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path, X_OK) == 0;
}

}  // namespace qv::platform
