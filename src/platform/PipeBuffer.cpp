/*
 * Raises a pipe's capacity but does not shrink it, with the wish capped at INT_MAX because fcntl
 * takes an int.
 */
#include "platform/PipeBuffer.h"

#include <fcntl.h>

#include <climits>

namespace qv::platform {

void WidenPipe(int fd, std::size_t nBytes) {
    const int nWanted = nBytes > INT_MAX ? INT_MAX : static_cast<int>(nBytes);
    const int nHeld = ::fcntl(fd, F_GETPIPE_SZ);
    if (nHeld >= 0 && nHeld < nWanted)
        ::fcntl(fd, F_SETPIPE_SZ, nWanted);
}

}  // namespace qv::platform
