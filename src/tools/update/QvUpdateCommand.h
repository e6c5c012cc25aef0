// qvtrawlix-update: the version check and self-update of the window, run from a terminal.
#pragma once

#include <string>
#include <vector>

#include "cmdline/QvOptionTable.h"

namespace qv::tools {

// Exit codes: up to date or updated; a newer version exists (--check), or the update was
// declined or its installer refused or failed (--install); trouble: a wrong command line or
// settings that cannot serve, no answer from the server or one that cannot be used.
inline constexpr int kUpdateExitOk = 0;
inline constexpr int kUpdateExitNotUpdated = 1;
inline constexpr int kUpdateExitTrouble = 2;

// The options of the command, as its help lists them.
std::vector<cmdline::QvOptionNames> UpdateOptionNames();

std::string UpdateUsageText();

// Arguments without the program name. Reads "env.json" as the window does, runs one chain
// and waits for its end; questions are read from inFd. Returns the exit code.
int RunUpdateCommand(const std::vector<std::string>& args, int inFd, int outFd, int errFd);

}  // namespace qv::tools
