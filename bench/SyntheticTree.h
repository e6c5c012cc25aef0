// A reproducible folder tree for the benchmarks: mixed extensions, "src" folders, names with
// blanks and non-ASCII letters, and, when asked, "node_modules" folders of small packages.
#pragma once

#include <cstddef>
#include <string>

namespace qvbench {

struct TreeShape {
    std::size_t entries = 300000;
    int maxDepth = 8;
    unsigned seed = 20261218;
    // More than one: the tree is that many subtrees "tree0", "tree1", ... of the entries
    // between them, each made as a tree of its own (seed, seed + 1, ...).
    int parts = 1;
    // Per cent of the entries that lie in "node_modules" folders (nested ones included), as in
    // a home folder full of JavaScript projects; 0: none.
    int nodeModulesShare = 0;
};

// The large tree of the benchmarks: a million entries in four subtrees.
inline TreeShape MillionEntryShape() {
    TreeShape shape;
    shape.entries = 1000000;
    shape.parts = 4;
    return shape;
}

// Builds the tree below root unless a tree of the same shape is already there.
// Returns the number of entries (the subtrees' tops counted), or 0 on failure.
std::size_t EnsureSyntheticTree(const std::string& root, const TreeShape& shape);

// A chain of folders "d" levels deep below root, a file "f.txt" every hundred levels, made
// one folder at a time since its paths pass PATH_MAX. False on failure.
bool EnsureDeepChain(const std::string& root, int levels);

// Removes root with everything below it, however deep (root itself may be missing).
void RemoveTree(const std::string& root);

}  // namespace qvbench
