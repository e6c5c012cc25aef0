// Renaming an entry without ever replacing one that is already there.
#pragma once

namespace qv::platform {

enum class RenameOutcome { Renamed, TargetExists, Failed };

// renameat2 with RENAME_NOREPLACE. File systems without it get a look at the target first,
// then a plain rename (a target made in between could then still be replaced).
RenameOutcome RenameNoReplace(const char* from, const char* to);

}  // namespace qv::platform
