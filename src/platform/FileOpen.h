// Opening a C stream on a native path.
#pragma once

#include <cstdio>

namespace qv::platform {

// mode is a C mode such as "r", "w+" or "rb"; a text-mode "t" is dropped, as text mode adds
// nothing on this platform. The reading modes "r" and "r+" open regular files only, and never
// wait on a FIFO or a device on the way. Null on failure.
std::FILE* OpenFile(const char* path, const char* mode);

}  // namespace qv::platform
