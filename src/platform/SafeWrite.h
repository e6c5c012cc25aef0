// Writing whole buffers to descriptors, and the temporary files a replacement goes through.
#pragma once

#include <string>
#include <string_view>

namespace qv::platform {

// Writes every byte, retrying after interruptions; false on the first failed write.
bool WriteAll(int fd, std::string_view bytes);

// A mkstemp pattern beside target: "." + name + "." + tag + "-XXXXXX". The leading dot keeps
// the half-made file hidden.
std::string TempPatternBeside(const std::string& target, const char* tag);

// Marks the temporary file open on fd as being written for as long as fd stays open, so that
// RemoveStaleTemporaries leaves it alone. False when the file system cannot say so.
bool HoldTemporary(int fd);

// Removes what a replacement of target left behind when its process died: regular files in
// target's folder named exactly as TempPatternBeside names them (six letters or digits after
// the dash) that no open descriptor holds. Links, folders and every other name stay.
// Returns how many were removed.
int RemoveStaleTemporaries(const std::string& target, const char* tag);

}  // namespace qv::platform
