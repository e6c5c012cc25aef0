// Cutting a command line into arguments by the Windows quoting rules, and writing one back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv::platform {

// The first word is the program: double quotes group blanks and are dropped, backslashes are
// plain. The other words follow the C run-time rules: 2n backslashes before a quote give n
// and the quote groups, 2n+1 give n and a literal quote, "" inside a quoted part is a quote,
// other backslashes are plain. Blanks are spaces and tabs.
std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine);

// The argument quoted so that SplitCommandLine reads it back as exactly this one word.
std::u16string QuoteCommandLineArgument(std::u16string_view argument);

// The program quoted as a first word; empty when it holds a double quote, which the first
// word cannot carry.
std::u16string QuoteProgramName(std::u16string_view program);

}  // namespace qv::platform
