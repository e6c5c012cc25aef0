/*
 * Reads whole files, trims and filters text, and writes messages for the command-line tools. The
 * functions share no state; the reader and the writer report failure by returning false.
 */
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
    // Both positions are inclusive, hence the + 1: for " ab\n" first is 1 and the last is 2, so
    // two characters stay. The view points into the caller's text, which must outlive it.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // U+0080 to U+009F, the C1 controls, are 0xC2 0x80 to 0xC2 0x9F in UTF-8.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0 &&
            static_cast<unsigned char>(text[i + 1]) >= 0x80) {
            // Skips the second byte too, which would otherwise be left as a stray continuation
            // byte.
            ++i;
            continue;
        }
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F)
            continue;
        out.push_back(text[i]);
    }
    return out;
}

bool WriteText(int fd, std::string_view text) {
    return qv::platform::WriteAll(fd, text);
}

}  // namespace qv::tools
