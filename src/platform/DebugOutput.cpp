#include "platform/DebugOutput.h"

#include <unistd.h>
#include <cerrno>

namespace qv::platform {

void WriteDebugOutput(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(STDERR_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace qv::platform
