#include <unistd.h>

#include "cli/QvFindCommand.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return qv::RunFindCommand(args, STDOUT_FILENO, STDERR_FILENO);
}
