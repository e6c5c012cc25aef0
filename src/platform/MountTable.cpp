/*
 * Answers from a map built out of the mount list, where a mount counts as shared when its device
 * number appears on more than one line. IsShared loads the map on a miss and remembers its last
 * answer.
 */
#include "platform/MountTable.h"

#include <cstdio>
#include <sstream>
#include <utility>
#include <vector>

namespace qv::platform {

bool MountTable::IsShared(std::uint64_t nMount) {
    // The load count guards the first call: m_nLastMount starts at 0, which would otherwise match
    // a question for mount 0.
    if (nMount == m_nLastMount && m_nLoads > 0)
        return m_bLastShared;
    auto it = m_shared.find(nMount);
    if (it == m_shared.end() && Load())
        it = m_shared.find(nMount);
    m_nLastMount = nMount;
    m_bLastShared = it == m_shared.end() || it->second;
    return m_bLastShared;
}

bool MountTable::Load() {
    // Read when first asked, and once more for a mount that came after.
    constexpr int kMostLoads = 2;
    if (m_nLoads == kMostLoads)
        return false;
    ++m_nLoads;
    std::FILE* pFile = std::fopen("/proc/self/mountinfo", "re");
    if (pFile == nullptr)
        return false;
    // Each line: mount number, parent's number, major:minor of the file system, ...
    std::vector<std::pair<std::uint64_t, std::string>> mounts;
    std::unordered_map<std::string, int> nShowing;
    char line[4096];
    while (std::fgets(line, sizeof line, pFile) != nullptr) {
        std::istringstream fields(line);
        std::uint64_t nMount = 0, nParent = 0;
        std::string device;
        if (fields >> nMount >> nParent >> device) {
            mounts.emplace_back(nMount, device);
            ++nShowing[device];
        }
    }
    std::fclose(pFile);
    // Needs the finished counts, hence a second pass: two mounts of 8:1 both become shared, a lone
    // 8:2 does not.
    for (const auto& [nMount, device] : mounts)
        m_shared[nMount] = nShowing[device] > 1;
    return !mounts.empty();
}

}  // namespace qv::platform
