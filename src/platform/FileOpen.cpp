#include "platform/FileOpen.h"

#include <string>

namespace qv::platform {

std::FILE* OpenFile(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr || path[0] == '\0')
        return nullptr;
    std::string native;
    for (const char* c = mode; *c != '\0'; ++c) {
        if (*c != 't')
            native.push_back(*c);
    }
    // Close-on-exec, so programs we start do not inherit our files.
    native.push_back('e');
    return std::fopen(path, native.c_str());
}

}  // namespace qv::platform
