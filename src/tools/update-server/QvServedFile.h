// The file below the served root that a request path names.
#pragma once

#include <string>

namespace qv::tools {

// strRoot is the served folder in canonical form. True with the file's canonical path when
// strRequestPath (decoded, starting with "/") names a regular file that, with every link
// followed, lies below strRoot; false for anything else, so nothing outside is ever served.
bool ResolveServedFile(const std::string& strRoot, const std::string& strRequestPath,
                       std::string& strFilePath);

// The canonical form of a folder; false when it is not an existing folder.
bool CanonicalFolder(const std::string& strFolder, std::string& strCanonical);

}  // namespace qv::tools
