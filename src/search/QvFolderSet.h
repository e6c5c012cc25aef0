// The folders one walk has entered, by device and inode, so that none is walked twice.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/FileStatus.h"

namespace qv {

// An open-addressing set: one probe into a flat table per folder, which a node-based set's
// allocation and rehashing would make several times dearer on large walks.
class QvFolderSet {
public:
    // True when the folder was not in the set yet.
    bool Insert(const platform::FileIdentity& identity);
    bool Contains(const platform::FileIdentity& identity) const;
    void Clear();
    std::size_t Size() const { return m_nSize; }

private:
    void Grow();
    bool Place(const platform::FileIdentity& identity);

    std::vector<platform::FileIdentity> m_slots;  // kFree marks an unused slot
    std::size_t m_nSize = 0;
    bool m_bHasFree = false;  // the one identity equal to kFree
};

}  // namespace qv
