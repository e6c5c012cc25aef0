// Writing a whole file so that readers see either the old content or the new, never a part.
#pragma once

#include <string_view>

namespace qv::platform {

// Writes bytes to a temporary file beside path, flushes it to disk and renames it over
// path. A path that is a symbolic link is written through: the link stays, and its final
// target (created when missing) is replaced in the target's own folder. When backupPath is
// given and the file exists, the old content is kept there first. Temporary files that a
// killed replacement left beside the file are removed.
// Fails, leaving everything as it was and no temporary file, when the file is not a regular
// file, has no write bit for its owner (also for root) or may not be written by this
// process, when the links do not end, or when any step fails.
// A new file is readable by its owner only; a replaced one keeps its permission bits.
bool WriteFileReplacing(const char* path, std::string_view bytes, const char* backupPath = nullptr);

}  // namespace qv::platform
