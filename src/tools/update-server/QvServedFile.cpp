/*
 * Maps a request path to a regular file below the served folder, comparing paths only after the
 * file system has resolved them.
 */
#include "tools/update-server/QvServedFile.h"

#include <filesystem>
#include <system_error>

namespace qv::tools {

bool CanonicalFolder(const std::string& strFolder, std::string& strCanonical) {
    std::error_code ec;
    const std::filesystem::path canonical = std::filesystem::canonical(strFolder, ec);
    if (ec || !std::filesystem::is_directory(canonical, ec) || ec)
        return false;
    strCanonical = canonical.string();
    return true;
}

bool ResolveServedFile(const std::string& strRoot, const std::string& strRequestPath,
                       std::string& strFilePath) {
    // System calls end a path at a NUL, so the file opened could differ from the path compared.
    if (strRequestPath.empty() || strRequestPath[0] != '/' ||
        strRequestPath.find('\0') != std::string::npos) {
        return false;
    }
    std::error_code ec;
    const std::filesystem::path canonical =
        std::filesystem::canonical(strRoot + strRequestPath, ec);
    if (ec || !std::filesystem::is_regular_file(canonical, ec) || ec)
        return false;
    const std::string strPath = canonical.string();
    const std::string strPrefix = strRoot == "/" ? strRoot : strRoot + "/";
    // The added slash keeps root "/srv/a" from matching "/srv/ab/x". The root "/" already ends in
    // one; "//" would match no canonical path.
    if (strPath.compare(0, strPrefix.size(), strPrefix) != 0)
        return false;
    strFilePath = strPath;
    return true;
}

}  // namespace qv::tools
