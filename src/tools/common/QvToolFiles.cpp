#include "tools/common/QvToolFiles.h"

#include <fstream>
#include <iterator>

#include "platform/FileStatus.h"
#include "platform/SafeWrite.h"

namespace qv::tools {

bool ReadWholeFile(const std::string& strPath, std::string& bytes) {
    if (qv::platform::GetPathKind(strPath.c_str()) != qv::platform::PathKind::File)
        return false;
    std::ifstream in(strPath, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string_view TrimBlanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool WriteText(int fd, std::string_view text) {
    return qv::platform::WriteAll(fd, text);
}

}  // namespace qv::tools
