#include <unistd.h>

#include <csignal>

#include "tools/sign/QvSignCommand.h"

int main(int argc, char** argv) {
    // A closed output then fails the write, which the tool reports, instead of killing it.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return qv::tools::RunSignCommand(args, STDOUT_FILENO, STDERR_FILENO);
}
