/*
 * Describes each named tree as a list of items and takes both the entries on disk and the expected
 * listings from it. Build adds the items through TempTree, while Entries, Files and Folders work
 * out their answers from the same list without looking at the disk. The deep tree is the
 * exception: BuildDeep makes it folder by folder, so its levels and file names must be kept in
 * step with DeepFiles.
 */
#include "support/NamedTrees.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string_view>

namespace qvtest {
namespace {

// The folders above path are implied and need no item of their own.
struct Item {
    enum Kind { File, Folder, Link } kind;
    std::string path;
    std::string target;  // of a link
};

std::vector<Item> BasicItems() {
    std::vector<Item> items;
    for (const char* f :
         {"note.txt", "notebook.txt", "note.doc", "notes", "NOTES.TXT", "report.doc", "txt.txt",
          "txtlist.txt", ".profile", "a.b.txt", "name.", "x", "sub/inner.txt", "sub/.hidden",
          "sub/src/deep.txt", "Src/other.txt", "src2/keep.txt", ".config/app.ini"}) {
        items.push_back({Item::File, f, ""});
    }
    return items;
}

std::vector<Item> LinksItems() {
    return {
        {Item::File, "real/src/in.txt", ""},     {Item::Link, "real/back", ".."},
        {Item::Link, "real/self", "."},          {Item::Link, "elsewhere", "real/src"},
        {Item::Link, "dangling.txt", "missing"}, {Item::Link, "file-link.txt", "real/src/in.txt"},
    };
}

// A target is resolved from the folder that holds the link: a/b/c/side climbs three levels from
// a/b/c to the root and then enters d.
std::vector<Item> LoopsItems() {
    return {
        {Item::File, "a/b/c/f.txt", ""},
        {Item::File, "d/g.txt", ""},
        {Item::Link, "a/up", ".."},
        {Item::Link, "a/b/top", "../.."},
        {Item::Link, "a/b/c/side", "../../../d"},
        {Item::Link, "d/to-a", "../a"},
        {Item::Link, "d/to-b", "../a/b"},
        {Item::Link, "d/to-c", "../a/b/c"},
        {Item::Link, "d/self", "."},
        {Item::Link, "again", "."},
    };
}

std::vector<Item> PermsItems() {
    return {
        {Item::File, "open/a.txt", ""},
        {Item::File, "closed/b.txt", ""},
        {Item::File, "readonly/c.txt", ""},
        {Item::File, "locked.txt", ""},
    };
}

std::vector<Item> WideItems() {
    std::vector<Item> items;
    for (int i = 0; i < kWideFiles; ++i) {
        std::string name = std::to_string(i);
        // Pads to four digits, so 7 becomes 0007 and the names sort in number order. The min keeps
        // the unsigned subtraction from wrapping if a number ever has more than four digits.
        name.insert(0, 4 - std::min<std::size_t>(name.size(), 4), '0');
        items.push_back({Item::File, "entry-" + name + ".txt", ""});
        // True for 500, 1500 and 2500, which gives three subfolders among the 3000 files.
        if (i % 1000 == 500)
            items.push_back({Item::File, "sub-" + name + "/inner.txt", ""});
    }
    return items;
}

// Level 0 gives an empty path and level 3 gives d/d/d. At level 2100 the path has 2100 letters and
// 2099 slashes, 4199 bytes, which is past the 4096 of PATH_MAX on Linux.
std::string DeepFolder(int level) {
    std::string path;
    for (int i = 0; i < level; ++i)
        path += i == 0 ? "d" : "/d";
    return path;
}

std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

std::vector<Item> DeepFiles() {
    std::vector<Item> items;
    // Both ends count: levels 0 to 2100 in steps of 100 give 22 files, and end.txt at the bottom
    // makes 23.
    for (int level = 0; level <= kDeepLevels; level += 100)
        items.push_back({Item::File, Join(DeepFolder(level), "f.txt"), ""});
    items.push_back({Item::File, Join(DeepFolder(kDeepLevels), "end.txt"), ""});
    return items;
}

std::vector<Item> ItemsOf(Named name) {
    switch (name) {
        case Named::Basic:
            return BasicItems();
        case Named::Links:
            return LinksItems();
        case Named::Loops:
            return LoopsItems();
        case Named::Perms:
            return PermsItems();
        case Named::Deep:
            return DeepFiles();
        case Named::Wide:
            return WideItems();
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

void AddItem(TempTree& tree, const std::string& at, const Item& item) {
    const std::string path = Join(at, item.path);
    switch (item.kind) {
        case Item::File:
            // The content is the path without at, so the same tree built in two places holds the
            // same bytes.
            tree.AddFile(path, item.path);
            break;
        case Item::Folder:
            tree.AddFolder(path);
            break;
        case Item::Link:
            tree.AddLink(path, item.target);
            break;
    }
}

void WriteFileAt(int folder, const char* name, std::string_view content) {
    // Opens relative to the folder's descriptor, so the length of the full path plays no part.
    const int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    [[maybe_unused]] const ssize_t n = ::write(fd, content.data(), content.size());
    ::close(fd);
}

// Paths past PATH_MAX can only be made one folder at a time.
void BuildDeep(TempTree& tree, const std::string& at) {
    if (!at.empty())
        tree.AddFolder(at);
    int fd = ::open(tree.Path(at).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string folder;
    // One descriptor is held from turn to turn: the child is opened through its parent before the
    // parent is closed, so the depth does not use up descriptors. A failed open leaves -1 in fd
    // and ends the loop.
    for (int level = 0; fd >= 0; ++level) {
        if (level % 100 == 0)
            WriteFileAt(fd, "f.txt", Join(folder, "f.txt"));
        if (level == kDeepLevels) {
            WriteFileAt(fd, "end.txt", Join(folder, "end.txt"));
            break;
        }
        ::mkdirat(fd, "d", 0755);
        const int child = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = child;
        // Kept for the file contents alone; no call opens this path.
        folder = Join(folder, "d");
    }
    // Still open when the loop left at the deepest level, -1 when an open failed.
    if (fd >= 0)
        ::close(fd);
}

// Mode 0555 leaves readonly open to listing and entering but not to new entries; mode 0 shuts the
// other two to an ordinary user.
void SetPerms(TempTree& tree, const std::string& at) {
    ::chmod(tree.Path(Join(at, "closed")).c_str(), 0);
    ::chmod(tree.Path(Join(at, "readonly")).c_str(), 0555);
    ::chmod(tree.Path(Join(at, "locked.txt")).c_str(), 0);
}

}  // namespace

void Build(TempTree& tree, Named name, const std::string& at) {
    if (name == Named::Deep) {
        BuildDeep(tree, at);
        return;
    }
    tree.AddFolder(at);
    for (const Item& item : ItemsOf(name))
        AddItem(tree, at, item);
    // Only after all items exist, since an ordinary user could not create closed/b.txt or
    // readonly/c.txt under these modes.
    if (name == Named::Perms)
        SetPerms(tree, at);
}

std::vector<std::string> Entries(Named name) {
    // The set drops parents that several items share and puts the entries in byte order.
    std::set<std::string> entries;
    for (const Item& item : ItemsOf(name)) {
        entries.insert(item.kind == Item::Folder ? item.path + "/" : item.path);
        // Adds a folder for each slash: sub/src/deep.txt yields sub/ and sub/src/ beside itself.
        for (std::size_t slash = item.path.find('/'); slash != std::string::npos;
             slash = item.path.find('/', slash + 1)) {
            entries.insert(item.path.substr(0, slash + 1));
        }
    }
    return {entries.begin(), entries.end()};
}

std::vector<std::string> Files(Named name) {
    std::vector<std::string> files;
    for (const Item& item : ItemsOf(name)) {
        if (item.kind == Item::File)
            files.push_back(item.path);
    }
    // The item lists are not all written in sorted order, so the result is sorted here.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> Folders(Named name) {
    std::vector<std::string> folders{""};
    for (const std::string& entry : Entries(name)) {
        // The closing slash marks real folders, so a link to a folder is left out.
        if (entry.back() == '/')
            folders.push_back(entry.substr(0, entry.size() - 1));
    }
    return folders;
}

}  // namespace qvtest
