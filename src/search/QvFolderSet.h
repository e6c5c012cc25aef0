// The folders one walk has entered, by device and inode, so that none is walked twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>

#include "platform/FileStatus.h"

namespace qv {

class QvFolderSet {
public:
    // True when the folder was not in the set yet.
    bool Insert(const platform::FileIdentity& identity) { return m_set.insert(identity).second; }
    void Clear() { m_set.clear(); }
    std::size_t Size() const { return m_set.size(); }

private:
    struct Hash {
        std::size_t operator()(const platform::FileIdentity& identity) const noexcept {
            return static_cast<std::size_t>((identity.inode * 0x9E3779B97F4A7C15ull) ^
                                            identity.device);
        }
    };

    std::unordered_set<platform::FileIdentity, Hash> m_set;
};

}  // namespace qv
