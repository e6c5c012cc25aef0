// qvtrawlix-find: the command-line search on the same engine and rules as the window.
#pragma once

#include <string>
#include <vector>

#include "cli/QvFindArguments.h"

class QvEvent;

namespace qv {

// Exit codes: something found, nothing found, trouble (a wrong command line, a root that
// could not be searched, output that could not be written).
inline constexpr int kExitFound = 0;
inline constexpr int kExitNothingFound = 1;
inline constexpr int kExitTrouble = 2;

// Parses, searches and prints the file results then the folder results, one full path a
// line (with --print0 each ended by a NUL byte; with --json the result list document the
// result window reads), to outFd; with --list-saved, the stored searches' names instead (exit
// code "found" when there is one). Folders that cannot be read and every other trouble are
// reported on errFd. Returns the exit code. A set pStop ends the walk: what was printed until
// then stays, whole records only, and nothing more is listed.
int RunFindCommand(const std::vector<std::string>& args, int outFd, int errFd,
                   const QvEvent* pStop = nullptr);

// How many threads the search of options reads folders on: -j, else the "searchthreads"
// setting of the program's "env.json".
int FindSearchThreads(const QvFindOptions& options);

}  // namespace qv
