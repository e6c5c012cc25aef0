#include "platform/ModulePath.h"

#include <unistd.h>
#include <cstdlib>
#include <string>

namespace qv::platform {

std::string ModuleFilePath() {
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size())
        return {};
    path.resize(static_cast<std::size_t>(n));
    return path;
}

std::string ModuleFolderOverride() {
    const char* home = std::getenv("QVTRAWLIX_HOME");
    if (home == nullptr || home[0] == '\0')
        return {};
    if (home[0] == '/')
        return home;
    // Paths built from it reach other programs (the installer's elevation), which may start
    // in another folder: anchor a relative home at the folder we started in.
    std::string cwd(4096, '\0');
    if (::getcwd(cwd.data(), cwd.size()) == nullptr)
        return home;
    cwd.resize(std::char_traits<char>::length(cwd.c_str()));
    return cwd + (cwd == "/" ? "" : "/") + home;
}

}  // namespace qv::platform
