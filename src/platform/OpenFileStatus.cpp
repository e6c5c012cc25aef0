/*
 * Asks fstat through the stream's descriptor, so bytes still in the stream's own buffer are not
 * counted.
 */
#include "platform/OpenFileStatus.h"

#include <sys/stat.h>

namespace qv::platform {

std::int64_t GetOpenFileSize(std::FILE* pFile) {
    struct stat st {};
    if (pFile == nullptr || ::fstat(::fileno(pFile), &st) != 0)
        return -1;
    return static_cast<std::int64_t>(st.st_size);
}

}  // namespace qv::platform
