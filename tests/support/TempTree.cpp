/*
 * Makes a folder below the system's temporary path, fills it through std::filesystem, and inspects
 * and removes it through folder descriptors. The destructor and List share one walk, WalkBelow,
 * which either unlinks entries or collects their names. Exists and Read share OpenHolder, which
 * hands back the open parent folder together with the last name. A path that cannot be opened
 * gives false, an empty string or an empty list, not an error.
 */
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

namespace fs = std::filesystem;

namespace qvtest {
namespace {

// O_NOFOLLOW makes openat fail on a symbolic link, so a removing walk cannot step out of the tree
// through one.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW;

struct Entry {
    std::string name;
    bool bFolder = false;
};

// Reads through a duplicate, because closedir closes the descriptor it was given and the caller
// still needs fd. The two share one read position, so a second call on the same fd would find
// nothing; callers pass a freshly opened folder.
std::vector<Entry> ReadFolder(int fd) {
    std::vector<Entry> out;
    const int copy = ::dup(fd);
    DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (dir == nullptr) {
        if (copy >= 0)
            ::close(copy);
        return out;
    }
    while (const dirent* d = ::readdir(dir)) {
        const std::string name = d->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        // Some file systems report DT_UNKNOWN, and only then is the entry itself looked up. A link
        // to a folder counts as no folder: it is unlinked, not entered.
        const bool bFolder =
            d->d_type == DT_DIR ||
            (d->d_type == DT_UNKNOWN && ::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
             S_ISDIR(st.st_mode));
        out.push_back({name, bFolder});
    }
    ::closedir(dir);
    return out;
}

// Goes through every entry below root depth first with one folder open at a time, coming
// back up through "..", so that neither PATH_MAX nor the descriptor limit gets in the way.
// With bRemove every entry goes, folders after their contents; otherwise the entries are
// collected.
void WalkBelow(const std::string& root, bool bRemove, std::vector<std::string>* pEntries) {
    // One folder on the way down. The entries are read in full beforehand, so deleting them cannot
    // disturb a listing in progress. For the folder a/b, prefix is "a/b/" and name is "b", which
    // its parent needs to remove it.
    struct Level {
        std::vector<Entry> entries;
        std::size_t next = 0;
        std::string prefix;
        std::string name;
    };
    if (bRemove)
        ::chmod(root.c_str(), 0700);
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    std::vector<Level> levels;
    levels.push_back({ReadFolder(fd), 0, "", ""});
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.entries.size()) {
            const std::string name = level.name;
            levels.pop_back();
            if (levels.empty())
                break;
            // The parent is reached from the still open child, so ".." must be opened before fd is
            // closed. The emptied child can then be removed by its name.
            const int up = ::openat(fd, "..", kFolderFlags);
            ::close(fd);
            fd = up;
            if (fd < 0)
                return;
            if (bRemove)
                ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
            continue;
        }
        // The reference level must not be used after the push_back below, which may move the
        // vector's elements.
        const Entry entry = level.entries[level.next++];
        const std::string relative = level.prefix + entry.name;
        if (pEntries != nullptr)
            pEntries->push_back(entry.bFolder ? relative + "/" : relative);
        if (!entry.bFolder) {
            if (bRemove)
                ::unlinkat(fd, entry.name.c_str(), 0);
            continue;
        }
        // Tests leave folders without read, write or search permission behind. One whose mode
        // cannot be changed is still opened below, as it is.
        if (bRemove && ::fchmodat(fd, entry.name.c_str(), 0700, 0) != 0) {
        }
        // A folder that cannot be opened is still listed, but without its contents.
        const int child = ::openat(fd, entry.name.c_str(), kFolderFlags);
        if (child < 0)
            continue;
        ::close(fd);
        fd = child;
        levels.push_back({ReadFolder(fd), 0, relative + "/", entry.name});
    }
    ::close(fd);
}

// Opens the folder holding the last name of relative; -1 when a folder on the way is missing.
int OpenHolder(const std::string& root, const std::string& relative, std::string& leaf) {
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::size_t from = 0;
    for (;;) {
        const std::size_t slash = relative.find('/', from);
        const std::string part = relative.substr(from, slash - from);
        // Trailing slashes do not count as a further name: for "a/b//" the leaf is "b".
        const bool bLast =
            slash == std::string::npos || relative.find_first_not_of('/', slash) == relative.npos;
        if (bLast) {
            // An empty relative path gives ".", the root itself.
            leaf = part.empty() ? "." : part;
            return fd;
        }
        from = slash + 1;
        if (part.empty())
            continue;
        // After a failed open the loop still runs on to the last name, so leaf is set even when -1
        // is returned. Links on the way are followed here.
        const int next =
            fd < 0 ? -1 : ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        fd = next;
    }
}

}  // namespace

TempTree::TempTree() {
    std::string pattern = (fs::temp_directory_path() / "qvtest-XXXXXX").string();
    // mkdtemp replaces the X's inside pattern's own buffer, so pattern holds the real path
    // afterwards.
    const char* made = ::mkdtemp(pattern.data());
    if (made == nullptr)
        ADD_FAILURE() << "mkdtemp failed";
    m_root = pattern;
}

TempTree::~TempTree() {
    // The walk empties the root but leaves the root folder itself, which rmdir then takes.
    WalkBelow(m_root, true, nullptr);
    ::rmdir(m_root.c_str());
}

void TempTree::AddFile(const std::string& relative, const std::string& content) {
    const fs::path path = Path(relative);
    fs::create_directories(path.parent_path());
    // Opening truncates, so adding the same file again replaces its content.
    std::ofstream out(path, std::ios::binary);
    out << content;
}

void TempTree::AddFolder(const std::string& relative) {
    fs::create_directories(Path(relative));
}

void TempTree::AddLink(const std::string& relative, const std::string& target) {
    const fs::path path = Path(relative);
    fs::create_directories(path.parent_path());
    // The target is stored as written: it need not exist, and a relative one counts from the
    // link's own folder.
    fs::create_symlink(target, path);
}

bool TempTree::Exists(const std::string& relative) const {
    std::string leaf;
    const int fd = OpenHolder(m_root, relative, leaf);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool bThere = ::fstatat(fd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    ::close(fd);
    return bThere;
}

std::string TempTree::Read(const std::string& relative) const {
    std::string leaf;
    const int holder = OpenHolder(m_root, relative, leaf);
    // Unlike Exists, this follows a link in the last place. A missing file reads as "", just like
    // an empty one.
    const int fd = holder < 0 ? -1 : ::openat(holder, leaf.c_str(), O_RDONLY | O_CLOEXEC);
    if (holder >= 0)
        ::close(holder);
    std::string text;
    if (fd < 0)
        return text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

std::vector<std::string> TempTree::List(const std::string& relative) const {
    std::vector<std::string> out;
    WalkBelow(relative.empty() ? m_root : Path(relative), false, &out);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> TempTree::ListingOrder(const std::string& relative) const {
    std::vector<std::string> names;
    const int fd = ::open(Path(relative).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return names;
    for (const Entry& entry : ReadFolder(fd))
        names.push_back(entry.name);
    ::close(fd);
    return names;
}

}  // namespace qvtest
