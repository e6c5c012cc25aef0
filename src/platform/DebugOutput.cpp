/*
 * Hands debug text to WriteAll with the standard error descriptor, adding no line feed.
 */
#include "platform/DebugOutput.h"

#include <unistd.h>

#include "platform/SafeWrite.h"

namespace qv::platform {

void WriteDebugOutput(std::string_view bytes) {
    WriteAll(STDERR_FILENO, bytes);
}

}  // namespace qv::platform
