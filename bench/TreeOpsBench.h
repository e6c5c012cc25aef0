// The tree copy and delete timed against cp -r and rm -rf.
#pragma once

#include <string>

namespace qvbench {

// Copies and deletes each tree with CQvFileMng and with the peers, interleaved, and a chain
// short enough for cp -r beside deepTree; prints the medians and their ratios. False when an
// operation failed.
bool CompareTreeOps(const std::string& wideTree, const std::string& deepTree, int deepLevels,
                    int rounds);

}  // namespace qvbench
