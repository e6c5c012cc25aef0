// Making a folder and its missing parents, the path taken exactly as given.
#pragma once

namespace qv::platform {

// Makes every missing folder of path, the last one with mode (before the umask), the others
// as mkdir -p does; blanks and separators are names like any other. 0 when the whole chain
// is a folder afterwards, else an errno value (ENOTDIR where a file stands in the way).
// bMade tells whether the last folder was made now.
int MakeFolderChain(const char* path, unsigned mode, bool& bMade);

}  // namespace qv::platform
