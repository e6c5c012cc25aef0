#include "platform/LinkCopy.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string>

#include "platform/EntryStatus.h"
#include "platform/TempName.h"

namespace qv::platform {
namespace {

bool ReadLinkText(const char* path, std::string& text) {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(path, buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            text = std::move(buffer);
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The reserved name is freed for the link; another name is tried if it is taken meanwhile.
bool MakeLinkBeside(const std::string& linkText, const std::string& target, std::string& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (!ReserveTempBeside(target, "qvlink", temp))
            return false;
        ::unlink(temp.c_str());
        if (::symlink(linkText.c_str(), temp.c_str()) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

}  // namespace

bool CopyLinkReplacing(const char* source, const char* target) {
    if (source == nullptr || target == nullptr)
        return false;
    struct stat from {};
    if (::lstat(source, &from) != 0 || !S_ISLNK(from.st_mode))
        return false;
    if (!MayReplace(target, FileIdentity{from.st_dev, from.st_ino}))
        return false;
    std::string linkText;
    std::string temp;
    if (!ReadLinkText(source, linkText) || !MakeLinkBeside(linkText, target, temp))
        return false;
    if (::rename(temp.c_str(), target) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace qv::platform
