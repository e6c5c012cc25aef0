/*
 * Hands the arguments after the program name and the three standard descriptors to
 * RunUpdateCommand, whose result becomes the exit status.
 */
#include <unistd.h>

#include "tools/update/QvUpdateCommand.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return qv::tools::RunUpdateCommand(args, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
}
