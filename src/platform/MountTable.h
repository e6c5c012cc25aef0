// The mounts this process sees (/proc/self/mountinfo): which of them show a file system that
// another one shows too, a bind mount or the same file system mounted twice.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace qv::platform {

class MountTable {
public:
    // Whether the mount shows a file system another mount shows too. Also true for a mount
    // the table does not know, read again once for it, and when the table cannot be read.
    bool IsShared(std::uint64_t nMount);

private:
    bool Load();

    int m_nLoads = 0;
    std::unordered_map<std::uint64_t, bool> m_shared;  // by mount number
    // The last one asked for: a walk asks for the same mount folder after folder.
    std::uint64_t m_nLastMount = 0;
    bool m_bLastShared = true;
};

}  // namespace qv::platform
