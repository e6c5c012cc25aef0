// Permission bits of an existing file.
#pragma once

namespace qv::platform {

// Adds an execute bit for each class (owner, group, others) that may read the file, as
// "chmod +x" does for a file only its owner reads. False when the mode cannot be changed.
bool AddExecuteBits(const char* path);

}  // namespace qv::platform
