#include "platform/XdgAssociation.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>

#include "platform/XdgKeyFile.h"

namespace qv::platform {
namespace {

std::vector<std::string> SplitList(std::string_view text, char delimiter) {
    std::vector<std::string> items;
    while (!text.empty()) {
        const std::size_t at = text.find(delimiter);
        const std::string_view item = text.substr(0, at);
        if (!item.empty())
            items.emplace_back(item);
        if (at == std::string_view::npos)
            break;
        text.remove_prefix(at + 1);
    }
    return items;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// Every field, empty ones included.
std::vector<std::string> SplitFields(std::string_view text, char delimiter) {
    std::vector<std::string> fields;
    for (std::size_t at; (at = text.find(delimiter)) != std::string_view::npos;) {
        fields.emplace_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    fields.emplace_back(text);
    return fields;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string FindOnSearchPath(const std::string& searchPath, const std::string& word) {
    if (word.find('/') != std::string::npos)
        return word.front() == '/' && IsExecutableFile(word) ? word : std::string();
    for (const std::string& folder : SplitList(searchPath, ':')) {
        const std::string candidate = folder + "/" + word;
        if (IsExecutableFile(candidate))
            return candidate;
    }
    return {};
}

// The file of a desktop id, when it is installed and not hidden.
std::string DesktopEntryFile(const XdgFolders& folders, const std::string& desktopId) {
    if (desktopId.empty() || desktopId.find('/') != std::string::npos)
        return {};
    for (const std::string& dir : folders.dataDirs) {
        const std::string path = dir + "/applications/" + desktopId;
        XdgKeyFile entry;
        if (!entry.Load(path))
            continue;
        if (entry.Get("Desktop Entry", "Hidden").value_or("") == "true")
            return {};
        return path;
    }
    return {};
}

// The first installed entry of a "a.desktop;b.desktop;" list in group of the file.
std::string FirstInstalled(const XdgFolders& folders, const std::string& file,
                           const std::string& group, const std::string& mimeType) {
    XdgKeyFile list;
    if (!list.Load(file))
        return {};
    const std::optional<std::string> ids = list.Get(group, mimeType);
    if (!ids)
        return {};
    for (const std::string& id : SplitList(*ids, ';')) {
        std::string path = DesktopEntryFile(folders, id);
        if (!path.empty())
            return path;
    }
    return {};
}

// Undoes the key file escapes \s \n \t \r \\ of a string value.
std::string UnescapeValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 >= value.size()) {
            out.push_back(value[i]);
            continue;
        }
        switch (value[++i]) {
            case 's':
                out.push_back(' ');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'r':
                out.push_back('\r');
                break;
            default:
                out.push_back(value[i]);
                break;
        }
    }
    return out;
}

// The program word of an Exec value: a double-quoted word with \" \` \$ \\ escapes, or the
// text up to the first blank.
std::string FirstExecWord(std::string_view exec) {
    while (!exec.empty() && (exec.front() == ' ' || exec.front() == '\t'))
        exec.remove_prefix(1);
    std::string word;
    if (!exec.empty() && exec.front() == '"') {
        for (std::size_t i = 1; i < exec.size(); ++i) {
            if (exec[i] == '"')
                return word;
            if (exec[i] == '\\' && i + 1 < exec.size())
                ++i;
            word.push_back(exec[i]);
        }
        return {};
    }
    for (const char c : exec) {
        if (c == ' ' || c == '\t')
            break;
        word.push_back(c);
    }
    return word;
}

// The user's own folder (its variable, or home + homeSuffix), then the system list (its
// variable, or systemDefault), as the base directory rules give them.
std::vector<std::string> HomeThenSystemDirs(const char* homeVar, const std::string& home,
                                            const char* homeSuffix, const char* listVar,
                                            const char* systemDefault) {
    std::vector<std::string> dirs;
    std::string own = Environment(homeVar);
    if (own.empty() && !home.empty())
        own = home + homeSuffix;
    if (!own.empty())
        dirs.push_back(own);
    std::string list = Environment(listVar);
    if (list.empty())
        list = systemDefault;
    for (std::string& dir : SplitList(list, ':'))
        dirs.push_back(std::move(dir));
    return dirs;
}

}  // namespace

XdgFolders XdgFoldersFromEnvironment() {
    XdgFolders folders;
    const std::string home = Environment("HOME");
    folders.dataDirs = HomeThenSystemDirs("XDG_DATA_HOME", home, "/.local/share", "XDG_DATA_DIRS",
                                          "/usr/local/share:/usr/share");
    folders.configDirs =
        HomeThenSystemDirs("XDG_CONFIG_HOME", home, "/.config", "XDG_CONFIG_DIRS", "/etc/xdg");

    for (std::string& desktop : SplitList(Environment("XDG_CURRENT_DESKTOP"), ':')) {
        for (char& c : desktop)
            c = AsciiLower(c);
        folders.desktops.push_back(std::move(desktop));
    }
    folders.searchPath = Environment("PATH");
    return folders;
}

std::string MimeTypeOfExtension(const XdgFolders& folders, std::string_view extension) {
    if (extension.empty())
        return {};
    const std::string pattern = "*" + std::string(extension);
    std::string best;
    long bestWeight = -1;
    bool bBestExact = false;
    for (const std::string& dir : folders.dataDirs) {
        std::ifstream in(dir + "/mime/globs2", std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line.front() == '#')
                continue;
            // weight:type:pattern[:flags]
            const std::vector<std::string> fields = SplitFields(line, ':');
            if (fields.size() < 3 || fields[1].empty())
                continue;
            const bool bCaseSensitive =
                fields.size() > 3 && fields[3].find("cs") != std::string::npos;
            const bool bExact = fields[2] == pattern;
            if (!bExact && (bCaseSensitive || !EqualsIgnoringAsciiCase(fields[2], pattern)))
                continue;
            const long weight = std::strtol(fields[0].c_str(), nullptr, 10);
            // A heavier pattern wins; at equal weight an exact-case one, then the earlier one.
            if (weight > bestWeight || (weight == bestWeight && bExact && !bBestExact)) {
                best = fields[1];
                bestWeight = weight;
                bBestExact = bExact;
            }
        }
    }
    return best;
}

std::string DefaultDesktopEntry(const XdgFolders& folders, const std::string& mimeType) {
    if (mimeType.empty())
        return {};
    std::vector<std::string> lists;
    for (const std::string& dir : folders.configDirs) {
        for (const std::string& desktop : folders.desktops)
            lists.push_back(dir + "/" + desktop + "-mimeapps.list");
        lists.push_back(dir + "/mimeapps.list");
    }
    for (const std::string& dir : folders.dataDirs) {
        for (const std::string& desktop : folders.desktops)
            lists.push_back(dir + "/applications/" + desktop + "-mimeapps.list");
        lists.push_back(dir + "/applications/mimeapps.list");
    }
    for (const char* group : {"Default Applications", "Added Associations"}) {
        for (const std::string& list : lists) {
            std::string path = FirstInstalled(folders, list, group, mimeType);
            if (!path.empty())
                return path;
        }
    }
    for (const std::string& dir : folders.dataDirs) {
        std::string path =
            FirstInstalled(folders, dir + "/applications/mimeinfo.cache", "MIME Cache", mimeType);
        if (!path.empty())
            return path;
    }
    return {};
}

std::string ExecutableOfDesktopEntry(const XdgFolders& folders, const std::string& entryPath) {
    XdgKeyFile entry;
    if (!entry.Load(entryPath))
        return {};
    const std::optional<std::string> exec = entry.Get("Desktop Entry", "Exec");
    if (!exec)
        return {};
    const std::string word = FirstExecWord(UnescapeValue(*exec));
    if (word.empty())
        return {};
    return FindOnSearchPath(folders.searchPath, word);
}

std::string FindAssociatedProgram(const XdgFolders& folders, std::string_view extension) {
    const std::string entry = DefaultDesktopEntry(folders, MimeTypeOfExtension(folders, extension));
    return entry.empty() ? std::string() : ExecutableOfDesktopEntry(folders, entry);
}

}  // namespace qv::platform
