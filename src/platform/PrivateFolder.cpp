/*
 * Makes or checks folders that only the current user can enter. The verdict comes from Judge,
 * which looks at the entry after any making, so a folder that was already there passes the same
 * test as a new one.
 */
#include "platform/PrivateFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace qv::platform {
namespace {

// Open is our own folder with rights for others, which chmod can mend; Foreign covers what must
// not be used, including a failed lstat.
enum class Judged { Private, Open, Foreign };

// lstat: a link never stands for the folder it leads to.
Judged Judge(const char* path) {
    struct stat st {};
    if (::lstat(path, &st) != 0)
        return Judged::Foreign;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        errno = EPERM;
        return Judged::Foreign;
    }
    // Any group or other bit counts: 0755 leaves 055 and is Open, 0700 leaves 0.
    return (st.st_mode & 077) == 0 ? Judged::Private : Judged::Open;
}

bool MakeParents(const std::string& path) {
    // Starts past the leading slash and stops before the last name: "/a/b/c" makes "/a" and
    // "/a/b".
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (::mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

}  // namespace

bool IsPrivateFolder(const char* path) {
    return path != nullptr && path[0] != '\0' && Judge(path) == Judged::Private;
}

bool EnsurePrivateFolder(const char* path) {
    if (path == nullptr || path[0] == '\0') {
        errno = ENOENT;
        return false;
    }
    // One already there is judged below, whoever made it.
    if (::mkdir(path, 0700) != 0 && errno == ENOENT && MakeParents(path))
        ::mkdir(path, 0700);
    switch (Judge(path)) {
        case Judged::Private:
            return true;
        case Judged::Open:
            return ::chmod(path, 0700) == 0;
        case Judged::Foreign:
            break;
    }
    return false;
}

std::string MakeFreshPrivateFolder(const std::string& base) {
    const std::string pattern = base + "/qvtrawlix-install.XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable, zero-ended copy.
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    if (::mkdtemp(path.data()) == nullptr || !IsPrivateFolder(path.data()))
        return {};
    return path.data();
}

}  // namespace qv::platform
