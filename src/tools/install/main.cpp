/*
 * Hands the arguments, without the program name, to the install command.
 */
#include <unistd.h>

#include "tools/install/QvInstallCommand.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return qv::tools::RunInstallCommand(args, STDOUT_FILENO, STDERR_FILENO);
}
