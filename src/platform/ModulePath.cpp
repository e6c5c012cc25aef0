#include "platform/ModulePath.h"

#include <unistd.h>
#include <cstdlib>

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
    return home != nullptr ? std::string(home) : std::string();
}

}  // namespace qv::platform
