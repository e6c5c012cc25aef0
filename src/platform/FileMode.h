// Permission bits of an existing file.
#pragma once

namespace qv::platform {

// True when path (links followed) is a regular file this process may run.
bool IsExecutableFile(const char* path);

}  // namespace qv::platform
