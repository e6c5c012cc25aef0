// Creating a file that must not exist yet, with the permission bits asked for.
#pragma once

#include <string_view>

namespace qv::platform {

// Creates path (never through an existing name or link) with mode, writes bytes and flushes
// them to disk. Returns 0 or an errno (EEXIST when the name is taken); a file that could not
// be written whole is removed again.
int CreateNewFile(const char* path, std::string_view bytes, unsigned mode);

}  // namespace qv::platform
