// How much a pipe holds before its writer waits for the reader.
#pragma once

#include <cstddef>

namespace qv::platform {

// Lets the pipe behind fd hold at least nBytes (Linux allows up to
// /proc/sys/fs/pipe-max-size, a megabyte unless raised), so that a writer that hands over
// that much at once goes on while the reader takes it. Does nothing to a descriptor that is no
// pipe or when the system refuses.
void WidenPipe(int fd, std::size_t nBytes);

}  // namespace qv::platform
