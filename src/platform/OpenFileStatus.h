// What an open stream's file is: its size.
#pragma once

#include <cstdint>
#include <cstdio>

namespace qv::platform {

// The size in bytes of the file behind the stream, or -1 when it cannot be looked at.
std::int64_t GetOpenFileSize(std::FILE* pFile);

}  // namespace qv::platform
