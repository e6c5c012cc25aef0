// A folder of this account alone: owned by it, mode 0700, and the folder itself, not a link.
#pragma once

#include <string>

namespace qv::platform {

// True when path names such a folder.
bool IsPrivateFolder(const char* path);

// Makes the folder with mode 0700 (missing parents too), or takes the one there when it is
// this account's own folder, closing it to others when it was open. False, with errno set,
// when anything else stands there: a link, a file, another account's folder.
bool EnsurePrivateFolder(const char* path);

// A new folder of this account's alone below base, under a name nobody could have taken
// before (mkdtemp); its path, or empty when none could be made.
std::string MakeFreshPrivateFolder(const std::string& base);

}  // namespace qv::platform
