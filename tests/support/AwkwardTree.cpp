/*
 * Generates a tree of awkward entries from a seeded random generator. Builder first fills nested
 * folders at random and records them, then adds a fixed wide folder and a deep chain, then links
 * that use the recorded folders, and takes permissions away at the end. All draws come from one
 * generator, so adding, dropping or reordering a draw changes the tree that a seed gives.
 */
#include "support/AwkwardTree.h"

#include <sys/stat.h>

#include <random>
#include <vector>

namespace qvtest {
namespace {

// Names as they come: plain, with stray or partial UTF-8 bytes, blanks before, after and
// only, dots in every place, a line feed, the longest a name can be.
const char* const kStems[] = {"report",
                              "r\xC3\xA9sum\xC3\xA9",
                              "bad\xFF\xFE",
                              "half\xC3",
                              "\xE3\x83\x87\xE3",
                              " lead",
                              "trail  ",
                              "   ",
                              ".hidden",
                              "..dots",
                              "a..b",
                              "name.",
                              "line\nfeed",
                              "tab\there",
                              "src",
                              "txt"};
const char* const kExts[] = {"", ".txt", ".TXT", ".doc", ".txt  ", ".", ".txt.txt", ".c"};

class Builder {
public:
    Builder(TempTree& tree, std::string at, unsigned seed)
        : m_tree(tree), m_at(std::move(at)), m_random(seed) {}

    std::size_t Build() {
        m_tree.AddFolder(m_at);
        // Must run before AddLinks and Lock, which both pick from the folders it records.
        Fill("", 0);
        // A folder of many entries, longer than one read of a listing.
        for (int i = 0; i < 1500; ++i)
            AddFile("wide/" + FileName(i));
        AddFolder("wide/sub");
        AddFile("wide/sub/inner.txt");
        // A chain deeper than the rest, with a file every few levels.
        std::string deep = "deep";
        for (int level = 0; level < 60; ++level) {
            deep += "/d";
            if (level % 7 == 0)
                AddFile(deep + "/report" + std::to_string(level) + ".txt");
        }
        // The last file sits 57 folders down; this call carries the chain on to all 60.
        AddFolder(deep);
        AddLinks();
        // Last, because an ordinary user could not add anything inside a folder once its mode is
        // 0.
        Lock();
        return m_made;
    }

private:
    // Both ends can come up, hence the - 1 where the result indexes an array.
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_random); }

    // nRoom: the longest the name may be (255 bytes, what a file system allows).
    std::string FileName(int i, std::size_t nRoom = 255) {
        std::string name = kStems[Pick(0, std::size(kStems) - 1)];
        // The index keeps names within one folder apart when the same stem and extension are drawn
        // twice.
        name += "_" + std::to_string(i);
        name += kExts[Pick(0, std::size(kExts) - 1)];
        // About one name in 41 is stretched to exactly nRoom bytes: for i = 12 and a room of 255
        // it is 253 letters and then "12".
        if (Pick(0, 40) == 0)
            name = std::string(nRoom - std::to_string(i).size(), 'L') + std::to_string(i);
        return name;
    }

    void Fill(const std::string& folder, int depth) {
        const int files = Pick(0, 40);
        for (int i = 0; i < files; ++i)
            AddFile(Join(folder, FileName(i)));
        if (Pick(0, 8) == 0)
            AddFifo(Join(folder, "pipe" + std::to_string(depth)));
        // Folders at depth 4 get files but no subfolders, which ends the recursion.
        if (depth >= 4)
            return;
        // At least one subfolder is made, so m_folders is never empty after Fill.
        const int folders = Pick(1, depth == 0 ? 6 : 4);
        for (int i = 0; i < folders; ++i) {
            // Indexes 0 and 3 give the plain names src0 and src3. The others leave two bytes of
            // the 255 for the "_d" suffix.
            const std::string child =
                Join(folder, i % 3 == 0 ? "src" + std::to_string(i) : FileName(i, 253) + "_d");
            AddFolder(child);
            // Recorded before the recursion, so a parent stands ahead of its children in the list.
            m_folders.push_back(child);
            Fill(child, depth + 1);
        }
    }

    void AddLinks() {
        // To folders above, beside, below and of their own; to files; dangling; chained.
        for (std::size_t i = 0; i < m_folders.size(); i += 3) {
            const std::string& folder = m_folders[i];
            AddLink(folder + "/up", "..");
            AddLink(folder + "/self", ".");
            // Borrows the last name of some other recorded folder, so the link may hit a sibling
            // or dangle. For i = 0 the other folder is src0/src0, and src0/sideways leads to
            // ../src0, which is src0 itself.
            AddLink(folder + "/sideways", "../" + Last(m_folders[(i * 7 + 1) % m_folders.size()]));
            AddLink(folder + "/dangling.txt", "nowhere");
        }
        AddLink("to-deep", "deep/d/d/d");
        AddLink("to-wide", "wide");
        // chain1 reaches wide in three steps, by way of chain2 and to-wide; loop-a and loop-b
        // never resolve.
        AddLink("chain1", "chain2");
        AddLink("chain2", "to-wide");
        AddLink("loop-a", "loop-b");
        AddLink("loop-b", "loop-a");
        AddLink("file-link.txt", "wide/sub/inner.txt");
    }

    void Lock() {
        // Folders that cannot be listed, or listed but not entered; one with a child inside.
        AddFile("locked/secret.txt");
        // The contents go in before the chmod calls. Mode 0444 lets the names in listonly be read,
        // but without the execute bit nothing below it can be reached; mode 0 denies both to an
        // ordinary user.
        AddFolder("locked/inner");
        AddFolder("listonly/sub");
        AddFile("listonly/sub/x.txt");
        ::chmod(m_tree.Path(Join(m_at, "locked")).c_str(), 0);
        ::chmod(m_tree.Path(Join(m_at, "listonly")).c_str(), 0444);
        for (std::size_t i = 5; i < m_folders.size(); i += 17)
            ::chmod(m_tree.Path(Join(m_at, m_folders[i])).c_str(), 0);
    }

    // For a path without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path
    // comes back.
    static std::string Last(const std::string& path) { return path.substr(path.rfind('/') + 1); }
    static std::string Join(const std::string& folder, const std::string& name) {
        return folder.empty() ? name : folder + "/" + name;
    }
    std::string Here(const std::string& relative) const { return Join(m_at, relative); }

    void AddFile(const std::string& relative) {
        m_tree.AddFile(Here(relative), "x");
        ++m_made;
    }
    void AddFolder(const std::string& relative) {
        m_tree.AddFolder(Here(relative));
        ++m_made;
    }
    void AddLink(const std::string& relative, const std::string& target) {
        m_tree.AddLink(Here(relative), target);
        ++m_made;
    }
    void AddFifo(const std::string& relative) {
        if (::mkfifo(m_tree.Path(Here(relative)).c_str(), 0644) == 0)
            ++m_made;
    }

    TempTree& m_tree;
    std::string m_at;
    std::mt19937 m_random;
    // Paths relative to m_at of the folders Fill made; wide, deep and the locked ones are not in
    // it.
    std::vector<std::string> m_folders;
    // Goes up by one for each Add call, for a named pipe only when mkfifo succeeds.
    std::size_t m_made = 0;
};

}  // namespace

std::size_t BuildAwkwardTree(TempTree& tree, const std::string& at, unsigned seed) {
    return Builder(tree, at, seed).Build();
}

}  // namespace qvtest
