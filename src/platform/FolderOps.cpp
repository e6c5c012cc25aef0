#include "platform/FolderOps.h"

#include <fcntl.h>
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

bool MakeFolderAt(const FolderHandle& parent, const char* name) {
    return ::mkdirat(parent.Descriptor(), name, 0777) == 0;
}

bool RemoveFolderAt(const FolderHandle& parent, const char* name) {
    return ::unlinkat(parent.Descriptor(), name, AT_REMOVEDIR) == 0;
}

bool RemoveFileAt(const FolderHandle& parent, const char* name) {
    return ::unlinkat(parent.Descriptor(), name, 0) == 0;
}

}  // namespace qv::platform
