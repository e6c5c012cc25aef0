// qvtrawlix-find: the command-line search on the same engine and rules as the window.
#pragma once

#include <string>
#include <vector>

#include "foundation/QvStringArray.h"

namespace qv {

struct QvFindOptions {
    QvStringArray names;
    QvStringArray exts;
    QvStringArray folders;
    bool bIncludeSub = true;
    bool bJson = false;
    bool bHelp = false;
    QvString path;
};

// Exit codes: something found, nothing found, the command line was wrong.
inline constexpr int kExitFound = 0;
inline constexpr int kExitNothingFound = 1;
inline constexpr int kExitUsage = 2;

// Reads the arguments (without the program name). On failure error says what is wrong.
bool ParseFindArguments(const std::vector<std::string>& args, QvFindOptions& options,
                        std::string& error);

std::string FindUsageText();

// Parses, searches and prints the file results then the folder results, one full path a
// line (with --json: the result list document the result window reads), to outFd; messages
// go to errFd. Returns the exit code.
int RunFindCommand(const std::vector<std::string>& args, int outFd, int errFd);

}  // namespace qv
