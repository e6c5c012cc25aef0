// The program the desktop opens files of an extension with: the XDG shared MIME database,
// the default applications of mimeapps.list and mimeinfo.cache, and the desktop entry's Exec.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv::platform {

// The folders the lookup reads, most important first.
struct XdgFolders {
    std::vector<std::string> dataDirs;    // XDG_DATA_HOME, then XDG_DATA_DIRS
    std::vector<std::string> configDirs;  // XDG_CONFIG_HOME, then XDG_CONFIG_DIRS
    std::vector<std::string> desktops;    // XDG_CURRENT_DESKTOP, lower case
    std::string searchPath;               // PATH
};

// From the environment, with the XDG defaults for unset variables.
XdgFolders XdgFoldersFromEnvironment();

// The MIME type of files ending in extension (with its dot, ".txt"), from the "*.ext"
// patterns of the globs2 files; empty when none matches.
std::string MimeTypeOfExtension(const XdgFolders& folders, std::string_view extension);

// The full path of the default desktop entry for mimeType, or empty.
std::string DefaultDesktopEntry(const XdgFolders& folders, const std::string& mimeType);

// The first word of the entry's Exec line, found on the search path when it holds no "/";
// empty when it names no executable file.
std::string ExecutableOfDesktopEntry(const XdgFolders& folders, const std::string& entryPath);

// All three steps: the program registered for the extension, or empty.
std::string FindAssociatedProgram(const XdgFolders& folders, std::string_view extension);

}  // namespace qv::platform
