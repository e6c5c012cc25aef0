// The folders a search walk is in, from its root down, as QvWalkedFolders looks at them.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/FileStatus.h"

namespace qv {

class IQvWalkPath {
public:
    virtual ~IQvWalkPath() = default;
    // How many folders: the root and every one below it down to the walk's folder.
    virtual std::size_t Depth() const = 0;
    virtual const platform::FileIdentity& IdentityAt(std::size_t nLevel) const = 0;
    // The name, inside the folder at nLevel, of the one at nLevel + 1 (below the last one).
    virtual std::string_view NameBelow(std::size_t nLevel) const = 0;
    // Closes a folder the walk keeps open but can open again, when the process has no
    // descriptor free; false when there is none.
    virtual bool SpareDescriptor() { return false; }
};

}  // namespace qv
