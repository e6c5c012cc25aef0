/*
 * Reads random bytes until the array is full, then overwrites the version and variant bits.
 */
#include "platform/Guid.h"

#include <sys/random.h>
#include <cerrno>

namespace qv::platform {

bool CreateGuid(GuidBytes& bytes) {
    bytes.fill(0);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    // Only the marked bits change: 0xFF in byte 6 becomes 0x4F, in byte 8 0xBF.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return true;
}

}  // namespace qv::platform
