// A folder of this account alone: owned by it, mode 0700, and the folder itself, not a link.
#pragma once

namespace qv::platform {

// True when path names such a folder.
bool IsPrivateFolder(const char* path);

// Makes the folder with mode 0700 (missing parents too), or takes the one there when it is
// this account's own folder, closing it to others when it was open. False, with errno set,
// when anything else stands there: a link, a file, another account's folder.
bool EnsurePrivateFolder(const char* path);

}  // namespace qv::platform
