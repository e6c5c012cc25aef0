/*
 * Copies a link by reading its text and making a new link under a temporary name, which a rename
 * then puts at the target. CheckTargetOf comes first and also fills the source's status, so
 * nothing is made when the copy is refused. Until the rename, what stands at the target is
 * untouched.
 */
#include "platform/LinkCopy.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string>

#include "platform/TempName.h"

namespace qv::platform {
namespace {

bool ReadLinkText(const char* path, std::string& text) {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(path, buffer.data(), buffer.size());
        if (n < 0)
            return false;
        // readlink cuts a long text without an error, so a full buffer may mean a cut: a text of
        // 256 bytes fills the first buffer, and is read again into 512.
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
        // Only a taken name is worth another try; other errors would come back.
        if (errno != EEXIST)
            return false;
    }
    return false;
}

}  // namespace

int CopyLinkTo(const char* source, const char* target, CopyControl* pControl) {
    if (source == nullptr || target == nullptr)
        return EINVAL;
    CopyControl plain;
    CopyControl& control = pControl != nullptr ? *pControl : plain;
    struct stat from {};
    if (const int nCheck = CheckTargetOf(source, target, control, from); nCheck != 0)
        return nCheck;
    if (!S_ISLNK(from.st_mode))
        return EINVAL;
    const FileIdentity identity{from.st_dev, from.st_ino};
    std::string linkText;
    std::string temp;
    if (!ReadLinkText(source, linkText) || !MakeLinkBeside(linkText, target, temp))
        return errno != 0 ? errno : EIO;
    struct stat made {};
    // Looked up before the rename, which keeps the inode, so this is the identity of the link that
    // ends up at target.
    const bool bKnown = ::lstat(temp.c_str(), &made) == 0;
    if (::rename(temp.c_str(), target) != 0) {
        // Saved first, because unlink may change errno.
        const int error = errno;
        ::unlink(temp.c_str());
        return error;
    }
    if (bKnown)
        control.OnPlaced(identity, FileIdentity{made.st_dev, made.st_ino});
    return 0;
}

}  // namespace qv::platform
