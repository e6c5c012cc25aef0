#include "search/QvFolderClaims.h"

#include <cstdint>

namespace qv {

bool QvFolderClaims::Claim(const platform::FileIdentity& identity) {
    // Consecutive inodes must spread over the shards; the set spreads them again inside.
    const std::uint64_t mixed = (identity.inode ^ (identity.device << 17)) * 0x9E3779B97F4A7C15ull;
    Shard& shard = m_shards[static_cast<std::size_t>(mixed >> 60) % kShards];
    const std::lock_guard<std::mutex> guard(shard.lock);
    return shard.folders.Insert(identity);
}

}  // namespace qv
