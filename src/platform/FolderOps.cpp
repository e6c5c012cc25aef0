#include "platform/FolderOps.h"

#include <sys/stat.h>
#include <unistd.h>

namespace qv::platform {

bool MakeFolder(const char* path) {
    return path != nullptr && ::mkdir(path, 0777) == 0;
}

bool RemoveFolder(const char* path) {
    return path != nullptr && ::rmdir(path) == 0;
}

bool RemoveFile(const char* path) {
    return path != nullptr && ::unlink(path) == 0;
}

}  // namespace qv::platform
