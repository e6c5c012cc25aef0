#include <unistd.h>

#include "tools/sign/QvSignCommand.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return qv::tools::RunSignCommand(args, STDOUT_FILENO, STDERR_FILENO);
}
