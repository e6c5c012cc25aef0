// The named fixture trees of the file tests, built by one helper, each known by the exact
// list of what it holds.
#pragma once

#include <string>
#include <vector>

#include "support/TempTree.h"

namespace qvtest {

enum class Named {
    Basic,  // the search rules' example names in three levels, hidden names among them
    Links,  // links to folders (back up, to itself, a second way in), to a file, dangling
    Loops,  // five folders whose links lead back to the root and to each other
    Perms,  // a folder nobody may list, one nobody may write into, a file nobody may read
    Deep,   // a chain of folders whose paths pass PATH_MAX, a file every hundred levels
    Wide,   // a folder whose listing is several reader buffers long, with a few subfolders
};

inline constexpr int kDeepLevels = 2100;
inline constexpr int kWideFiles = 3000;

// Builds the tree in the folder at of tree (made when missing; empty for the root). Every
// file holds its path relative to at. The perms tree gets its modes last.
void Build(TempTree& tree, Named name, const std::string& at = "");
// What Build makes, as tree.List(at) gives it.
std::vector<std::string> Entries(Named name);
// The files among the entries (links not included).
std::vector<std::string> Files(Named name);
// The real folders among the entries, "" standing for at itself.
std::vector<std::string> Folders(Named name);

}  // namespace qvtest
