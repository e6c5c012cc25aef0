// A reproducible folder tree for the benchmarks: mixed extensions, "src" folders, names with
// blanks and non-ASCII letters.
#pragma once

#include <cstddef>
#include <string>

namespace qvbench {

struct TreeShape {
    std::size_t entries = 300000;
    int maxDepth = 8;
    unsigned seed = 20261218;
};

// Builds the tree below root unless a tree of the same shape is already there.
// Returns the number of entries, or 0 on failure.
std::size_t EnsureSyntheticTree(const std::string& root, const TreeShape& shape);

// A chain of folders "d" levels deep below root, a file "f.txt" every hundred levels, made
// one folder at a time since its paths pass PATH_MAX. False on failure.
bool EnsureDeepChain(const std::string& root, int levels);

// Removes root with everything below it, however deep (root itself may be missing).
void RemoveTree(const std::string& root);

}  // namespace qvbench
