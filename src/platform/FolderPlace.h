// Where an open folder is: its identity, the mount it was reached through, and whether it is
// that mount's root.
#pragma once

#include <cstdint>

#include "platform/FileStatus.h"
#include "platform/FolderHandle.h"

namespace qv::platform {

struct FolderPlace {
    FileIdentity identity;
    std::uint64_t nMount = 0;  // the mount's number, as /proc/self/mountinfo gives it
    bool bMountRoot = false;
    // Whether the system told the mount and whether the folder is its root (statx, Linux 5.8);
    // without them only the identity is known.
    bool bMountKnown = false;
};

// False with errno when the folder cannot be looked at.
bool GetFolderPlace(const FolderHandle& folder, FolderPlace& place);

}  // namespace qv::platform
