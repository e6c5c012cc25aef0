// Creating a file that must not exist yet, with the permission bits asked for.
#pragma once

#include <string_view>

namespace qv::platform {

// The mode of a new file as open(2) gives it: 0666 less the process's umask.
inline constexpr unsigned kModeByUmask = ~0u;

// Creates path (never through an existing name or link) with mode, writes bytes and flushes
// them to disk. Returns 0 or an errno (EEXIST when the name is taken); a file that could not
// be written whole is removed again, and only while the name is still that file.
int CreateNewFile(const char* path, std::string_view bytes, unsigned mode);

}  // namespace qv::platform
