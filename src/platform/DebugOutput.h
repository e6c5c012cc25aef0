// The debugger output channel: standard error.
#pragma once

#include <string_view>

namespace qv::platform {

// Writes the bytes in one call, so lines from several threads do not interleave.
void WriteDebugOutput(std::string_view bytes);

}  // namespace qv::platform
