/*
 * Creates a folder by trying the last name first and recursing to the parent only when that is
 * missing.
 */
#include "platform/FolderChain.h"

#include <sys/stat.h>
#include <cerrno>
#include <string>

namespace qv::platform {
namespace {

int IsFolderOrWhy(const char* path) {
    struct stat st {};
    if (::stat(path, &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// For "a/b/c" with nothing there, the calls descend to "a", then make "a", "a/b" and "a/b/c" on
// the way back.
int MakeChain(std::string& path, mode_t mode, bool& bMade) {
    if (::mkdir(path.c_str(), mode) == 0) {
        bMade = true;
        return 0;
    }
    if (errno == EEXIST)
        return IsFolderOrWhy(path.c_str());
    if (errno != ENOENT)
        return errno;
    std::size_t end = path.size();
    // Skips trailing separators, so "a/b/" has the parent "a".
    while (end > 1 && path[end - 1] == '/')
        --end;
    const std::size_t slash = path.rfind('/', end - 1);
    if (slash == std::string::npos || slash == 0)
        return ENOENT;
    std::string parent = path.substr(0, slash);
    bool bParentMade = false;
    if (const int nParent = MakeChain(parent, 0777, bParentMade); nParent != 0)
        return nParent;
    if (::mkdir(path.c_str(), mode) == 0) {
        bMade = true;
        return 0;
    }
    // Another process may have made the folder meanwhile; that succeeds with bMade still false.
    return errno == EEXIST ? IsFolderOrWhy(path.c_str()) : errno;
}

}  // namespace

int MakeFolderChain(const char* path, unsigned mode, bool& bMade) {
    bMade = false;
    if (path == nullptr || path[0] == '\0')
        return ENOENT;
    std::string chain(path);
    return MakeChain(chain, static_cast<mode_t>(mode), bMade);
}

}  // namespace qv::platform
