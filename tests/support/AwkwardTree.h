// A generated tree of a few thousand entries that a file walker may stumble over: names with
// stray bytes, blanks, dots and line feeds, links of every kind, named pipes, empty, wide and
// deep folders, and folders nobody may list or enter.
#pragma once

#include <cstddef>
#include <string>

#include "support/TempTree.h"

namespace qvtest {

// Builds the tree in the folder at of tree, the same one for the same seed; the modes that
// lock folders are set last. Returns the number of entries made.
std::size_t BuildAwkwardTree(TempTree& tree, const std::string& at, unsigned seed);

}  // namespace qvtest
