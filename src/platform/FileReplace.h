// Writing a whole file so that readers see either the old content or the new, never a part.
#pragma once

#include <string_view>

namespace qv::platform {

// Writes bytes to a temporary file beside path, flushes it to disk and renames it over
// path. When backupPath is given and path exists, the old file is moved there first. On
// failure the temporary file is removed and path is left as it was; returns false.
// A new file is readable by its owner only; a replaced one keeps its permission bits.
bool WriteFileReplacing(const char* path, std::string_view bytes, const char* backupPath = nullptr);

}  // namespace qv::platform
