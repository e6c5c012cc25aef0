// qvtrawlix-update-server: parses the command line, serves until a stop signal.
#pragma once

#include <string>
#include <vector>

namespace qv::tools {

// Arguments without the program name. The first line on outFd is "app PORT file PORT";
// messages go to errFd. Returns 0 after SIGINT or SIGTERM, 1 when a port cannot be bound,
// 2 for a wrong command line.
int RunUpdateServer(const std::vector<std::string>& args, int outFd, int errFd);

}  // namespace qv::tools
