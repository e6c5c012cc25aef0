/*
 * Lets mkostemp fill in the pattern and create the file in one step, then closes it, since only
 * the name is needed.
 */
#include "platform/TempName.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/SafeWrite.h"

namespace qv::platform {

bool ReserveTempBeside(const std::string& target, const char* tag, std::string& temp) {
    temp = TempPatternBeside(target, tag);
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

}  // namespace qv::platform
