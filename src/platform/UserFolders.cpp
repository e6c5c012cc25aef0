/*
 * Finds the user's base folders from the environment: the XDG variable first, then HOME with a
 * fixed suffix.
 */
#include "platform/UserFolders.h"

#include <cstdlib>

namespace qv::platform {
namespace {

std::string AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    // The test of the first character rejects an empty value as well.
    if (value == nullptr || value[0] != '/')
        return {};
    return value;
}

std::string BaseFolder(const char* variable, const char* homeSuffix) {
    std::string folder = AbsoluteVariable(variable);
    if (!folder.empty())
        return folder;
    const std::string home = AbsoluteVariable("HOME");
    // Without HOME the suffix alone would name "/.config" at the root.
    return home.empty() ? std::string() : home + homeSuffix;
}

}  // namespace

std::string UserConfigHome() {
    return BaseFolder("XDG_CONFIG_HOME", "/.config");
}

std::string UserCacheHome() {
    return BaseFolder("XDG_CACHE_HOME", "/.cache");
}

}  // namespace qv::platform
