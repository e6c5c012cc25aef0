// The folders the readers of one walk have claimed, by device and inode, so that a link to a
// folder that is already being read is not read ahead a second time.
#pragma once

#include <array>
#include <cstddef>
#include <mutex>

#include "platform/FileStatus.h"
#include "search/QvFolderSet.h"

namespace qv {

// Shards with a lock each, so that readers claiming different folders rarely meet.
class QvFolderClaims {
public:
    // True for the first claim of the folder.
    bool Claim(const platform::FileIdentity& identity);

private:
    static constexpr std::size_t kShards = 16;
    struct Shard {
        std::mutex lock;
        QvFolderSet folders;
    };
    std::array<Shard, kShards> m_shards;
};

}  // namespace qv
