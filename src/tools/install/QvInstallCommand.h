// qvtrawlix-install: what the elevation program starts with the downloaded installer. It
// checks the file again where only this account can write, and runs that checked copy.
#pragma once

#include <string>
#include <vector>

#include "cmdline/QvOptionTable.h"

namespace qv::tools {

// Exit codes besides the installer's own status: a wrong command line, a refused file.
inline constexpr int kInstallExitUsage = 2;
inline constexpr int kInstallExitRefused = 3;

// The folder below which the checked copy gets a fresh folder of its own.
inline constexpr const char* kInstallFolderBase = "/var/tmp";

std::vector<cmdline::QvOptionNames> InstallOptionNames();
std::string InstallUsageText();

// "FILE" (arguments without the program name): copies FILE, the installer as it was received
// with its signature, into a fresh folder of this account's alone (mode 0700), checks the
// copy's signature and manifest with the publisher key of the installed copy's own config
// document, cuts the signature off, runs the copy and removes it. Returns the installer's
// exit status, or one of the codes above; messages go to errFd.
int RunInstallCommand(const std::vector<std::string>& args, int outFd, int errFd);

}  // namespace qv::tools
