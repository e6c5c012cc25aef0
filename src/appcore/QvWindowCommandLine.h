// The window's own command line: --help and --version answer before any window exists.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cmdline/QvOptionTable.h"

namespace qv {

// The options of the window, as its help lists them.
std::vector<cmdline::QvOptionNames> WindowOptionNames();

std::string WindowUsageText();

// With --help or --version (and nothing else) prints the answer to outFd and gives the exit
// code (0, or 1 when it could not be written); otherwise nothing: the window starts, and
// whatever else was given is left to the toolkit, as its own options are.
std::optional<int> AnswerWindowCommandLine(const std::vector<std::string>& args, int outFd);

}  // namespace qv
