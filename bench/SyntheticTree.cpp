/*
 * Builds folder trees on disk that come out the same for the same shape, and reuses one that is
 * already there. EnsureSyntheticTree looks for a stamp file named after the shape; without it, it
 * clears root, lets BuildParts run one Builder for each subtree and writes the stamp last. A
 * Builder draws names and counts from one seeded generator and stops by its running entry count,
 * so the order of the draws decides the tree. EnsureDeepChain uses the same stamp scheme for a
 * single long chain of folders.
 */
#include "SyntheticTree.h"

#include "BenchRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace qvbench {
namespace {

// The stamp does not cover these lists: after a change to their order or length the same seed
// gives another tree, so trees already on disk have to be removed by hand.
const char* const kWords[] = {"report",
                              "notes",
                              "data",
                              "main",
                              "image",
                              "backup",
                              "r\xC3\xA9sum\xC3\xA9",
                              "\xC3\x84rger",
                              "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF",
                              "my file",
                              "draft 2",
                              "invoice",
                              "photo",
                              "readme",
                              "test",
                              "module"};
const char* const kExts[] = {"txt", "doc",  "cpp", "h",   "jpg", "png",
                             "md",  "json", "gz",  "txt", "cpp"};
const char* const kFolders[] = {"src",    "lib",       "docs",        "build",
                                "assets", "old stuff", "caf\xC3\xA9", "include"};
const char* const kPackageFiles[] = {"index.js", "package.json", "README.md",
                                     "LICENSE",  "index.d.ts",   "CHANGELOG.md"};

class Builder {
public:
    Builder(const TreeShape& shape) : m_shape(shape), m_random(shape.seed) {}

    // Fills one folder, depth first. Reaching the entry count is a success that ends the recursion
    // at every level; false means that a file or folder could not be made.
    bool Build(const std::string& folder, int depth) {
        if (m_made >= m_shape.entries)
            return true;
        const int files = Pick(4, 40);
        for (int i = 0; i < files && m_made < m_shape.entries; ++i) {
            if (!MakeFile(folder + "/" + FileName(i)))
                return false;
        }
        if (WantsModules(depth) && !MakeModules(folder + "/node_modules", 0))
            return false;
        // Depth 1, where Fill starts, gets 4 to 8 subfolders, deeper folders 1 to 4, and those at
        // maxDepth none.
        const int folders =
            depth >= m_shape.maxDepth ? 0 : Pick(depth < 2 ? 4 : 1, depth < 2 ? 8 : 4);
        for (int i = 0; i < folders && m_made < m_shape.entries; ++i) {
            std::string child = folder + "/" + FolderName(i);
            if (::mkdir(child.c_str(), 0755) != 0) {
                // A second "src" in one folder takes a number.
                child += std::to_string(i);
                if (::mkdir(child.c_str(), 0755) != 0)
                    return false;
            }
            ++m_made;
            if (!Build(child, depth + 1))
                return false;
        }
        return true;
    }

    bool Fill(const std::string& root) {
        // Widen the top until the entry count is reached.
        for (int round = 0; m_made < m_shape.entries; ++round) {
            const std::string top = root + "/part" + std::to_string(round);
            if (::mkdir(top.c_str(), 0755) != 0)
                return false;
            ++m_made;
            if (!Build(top, 1))
                return false;
        }
        return true;
    }

    std::size_t Made() const { return m_made; }

private:
    // Both ends are included. Each call moves the generator on, so an added, dropped or reordered
    // call changes all that follows. The standard leaves the distribution's method open, so
    // another library may give another tree.
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_random); }

    // A project folder gets its modules while they hold less than their share of the tree.
    bool WantsModules(int depth) const {
        // Multiplied out to stay in whole numbers: with a share of 30 and 1000 entries made, 299
        // in modules give 29900 < 30000, so yes, and 300 give no. One batch of packages can
        // overshoot the share; the next then waits until the rest has caught up.
        return m_shape.nodeModulesShare > 0 && depth >= 2 && depth <= 4 &&
               m_inModules * 100 < m_made * static_cast<std::size_t>(m_shape.nodeModulesShare);
    }

    // Packages of a few files and a "lib" folder each, some with modules of their own.
    bool MakeModules(const std::string& folder, int nesting) {
        if (!MakeModuleFolder(folder))
            return false;
        const int packages = Pick(nesting == 0 ? 20 : 2, nesting == 0 ? 60 : 6);
        for (int i = 0; i < packages && m_made < m_shape.entries; ++i) {
            const std::string package = folder + "/pkg-" + std::to_string(i);
            if (!MakeModuleFolder(package))
                return false;
            // Counts down to index 0: a draw of 3 makes README.md, package.json and index.js. The
            // upper bound 6 must not pass the length of kPackageFiles.
            for (int f = Pick(2, 6); f-- > 0 && m_made < m_shape.entries;) {
                if (!MakeFile(package + "/" + kPackageFiles[f], true))
                    return false;
            }
            // Made without a look at the entry count, so a tree with modules can end a few entries
            // above it.
            if (!MakeModuleFolder(package + "/lib"))
                return false;
            for (int f = Pick(1, 12); f-- > 0 && m_made < m_shape.entries;) {
                if (!MakeFile(package + "/lib/part" + std::to_string(f) + ".js", true))
                    return false;
            }
            // About one package in ten nests, and nesting stops at 2, so "node_modules" folders
            // lie at most three deep within each other. maxDepth plays no part here.
            if (nesting < 2 && Pick(0, 9) == 0 &&
                !MakeModules(package + "/node_modules", nesting + 1))
                return false;
        }
        return true;
    }

    bool MakeModuleFolder(const std::string& path) {
        if (::mkdir(path.c_str(), 0755) != 0)
            return false;
        ++m_made;
        ++m_inModules;
        return true;
    }

    // The index keeps names apart within a folder, as the same word can be drawn again:
    // "notes_3.txt" and "notes_7.txt". About one name in ten gets no extension.
    std::string FileName(int i) {
        std::string name = kWords[Pick(0, std::size(kWords) - 1)];
        name += "_" + std::to_string(i);
        if (Pick(0, 9) > 0)
            name += std::string(".") + kExts[Pick(0, std::size(kExts) - 1)];
        return name;
    }

    std::string FolderName(int i) {
        const std::string base = kFolders[Pick(0, std::size(kFolders) - 1)];
        // "src" stays bare, so a search for exactly that folder name finds many; the others carry
        // the index.
        return base == "src" ? base : base + std::to_string(i);
    }

    bool MakeFile(const std::string& path, bool bInModules = false) {
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
        ++m_made;
        m_inModules += bInModules ? 1 : 0;
        return true;
    }

    TreeShape m_shape;
    std::mt19937 m_random;
    std::size_t m_made = 0;
    std::size_t m_inModules = 0;
};

std::size_t BuildParts(const std::string& root, const TreeShape& shape) {
    if (shape.parts <= 1) {
        Builder builder(shape);
        return builder.Fill(root) ? builder.Made() : 0;
    }
    const std::size_t nParts = static_cast<std::size_t>(shape.parts);
    std::size_t made = 0;
    for (std::size_t i = 0; i < nParts; ++i) {
        const std::string top = root + "/tree" + std::to_string(i);
        if (::mkdir(top.c_str(), 0755) != 0)
            return 0;
        TreeShape part = shape;
        part.parts = 1;
        part.seed = shape.seed + static_cast<unsigned>(i);
        // What is left, shared among the parts still to come, their tops counted.
        part.entries = (shape.entries - made) / (nParts - i) - 1;
        Builder builder(part);
        if (!builder.Fill(top))
            return 0;
        // For 1000000 entries in 4 parts the first gets 249999 and its top, which leaves 750000
        // for three. Taking the real count here lets later parts even out rounding and overshoot.
        made += 1 + builder.Made();
    }
    return made;
}

}  // namespace

bool EnsureDeepChain(const std::string& root, int levels) {
    const std::string stamp = root + "/.deep-" + std::to_string(levels);
    if (std::filesystem::exists(stamp))
        return true;
    RemoveTree(root);
    if (::mkdir(root.c_str(), 0755) != 0)
        return false;
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; fd >= 0 && level < levels; ++level) {
        // Level 0 is root itself, so a chain of 30000 levels is given 300 files.
        if (level % 100 == 0) {
            const int file = ::openat(fd, "f.txt", O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (file >= 0)
                ::close(file);
        }
        // The parent is closed only once the child is open. A failure leaves -1, which ends the
        // loop and gives false below.
        const int child = ::mkdirat(fd, "d", 0755) == 0
                              ? ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                              : -1;
        ::close(fd);
        fd = child;
    }
    if (fd < 0)
        return false;
    ::close(fd);
    // Written last: a chain broken off halfway has no stamp, so the next call removes and rebuilds
    // it.
    std::ofstream(stamp) << levels << "\n";
    return true;
}

void RemoveTree(const std::string& root) {
    // rm -rf copes with any depth; the benchmark compares against it anyway.
    if (!RunQuiet({"rm", "-rf", "--", root}).ok)
        std::fprintf(stderr, "could not remove %s\n", root.c_str());
}

std::size_t EnsureSyntheticTree(const std::string& root, const TreeShape& shape) {
    namespace fs = std::filesystem;
    // Each field of TreeShape that changes the tree goes into the name. A new field must too, or a
    // tree of another shape would pass for this one.
    std::string stamp = root + "/.shape-" + std::to_string(shape.entries) + "-" +
                        std::to_string(shape.maxDepth) + "-" + std::to_string(shape.seed);
    if (shape.parts > 1)
        stamp += "-" + std::to_string(shape.parts);
    if (shape.nodeModulesShare > 0)
        stamp += "-nm" + std::to_string(shape.nodeModulesShare);
    // Gives the count asked for; the count really made stands inside the stamp.
    if (fs::exists(stamp))
        return shape.entries;
    std::error_code ec;
    RemoveTree(root);
    fs::create_directories(root, ec);
    if (ec)
        return 0;
    const std::size_t made = BuildParts(root, shape);
    if (made == 0)
        return 0;
    std::ofstream(stamp) << made << "\n";
    return made;
}

}  // namespace qvbench
