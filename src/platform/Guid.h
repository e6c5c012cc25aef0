// Sixteen random bytes in the textual order of a version 4 GUID.
#pragma once

#include <array>
#include <cstdint>

namespace qv::platform {

using GuidBytes = std::array<std::uint8_t, 16>;

// Fills bytes from the kernel's random source and marks them as a version 4 GUID; false
// when the source failed (bytes then hold whatever was read, the rest zero).
bool CreateGuid(GuidBytes& bytes);

}  // namespace qv::platform
