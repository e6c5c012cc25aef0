// qvtrawlix-sign: the publisher's key pair, and the signature appended to an installer.
#pragma once

#include <string>
#include <vector>

#include "cmdline/QvOptionTable.h"

namespace qv::tools {

// Exit codes: done (a good signature for verify), failed (a bad one), wrong command line.
inline constexpr int kSignExitOk = 0;
inline constexpr int kSignExitFailed = 1;
inline constexpr int kSignExitUsage = 2;

// The options of the command, as its help lists them.
std::vector<cmdline::QvOptionNames> SignOptionNames();

std::string SignUsageText();

// Runs "keygen KEYFILE", "sign --version VERSION KEYFILE FILE" or "verify PUBKEY FILE"
// (arguments without the program name); results go to outFd, messages to errFd. Returns the exit
// code.
int RunSignCommand(const std::vector<std::string>& args, int outFd, int errFd);

}  // namespace qv::tools
