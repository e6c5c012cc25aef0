// Writing whole buffers to descriptors, and naming the temporary file a replacement goes through.
#pragma once

#include <string>
#include <string_view>

namespace qv::platform {

// Writes every byte, retrying after interruptions; false on the first failed write.
bool WriteAll(int fd, std::string_view bytes);

// A mkstemp pattern beside target. The leading dot keeps the half-made file out of the tree
// walks, which skip dot names.
std::string TempPatternBeside(const std::string& target, const char* tag);

}  // namespace qv::platform
