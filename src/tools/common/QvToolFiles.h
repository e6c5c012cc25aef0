// Whole files and messages for the command-line tools.
#pragma once

#include <string>
#include <string_view>

namespace qv::tools {

// False when the path is not a file, or the file cannot be read to its end.
bool ReadWholeFile(const std::string& strPath, std::string& bytes);

// The text without blanks, tabs and line ends around it.
std::string_view TrimBlanks(std::string_view text);

// The UTF-8 text without control characters but the line feed and the tab: what a server
// sent may hold escape sequences that a terminal would obey.
std::string PrintableText(std::string_view text);

// Writes all of the text to the descriptor; false when any part could not be written.
bool WriteText(int fd, std::string_view text);

}  // namespace qv::tools
