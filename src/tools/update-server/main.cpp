/*
 * Hands the arguments after the program name and the standard descriptors to RunUpdateServer,
 * whose result becomes the exit status.
 */
#include <unistd.h>

#include "tools/update-server/QvUpdateServerMain.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return qv::tools::RunUpdateServer(args, STDOUT_FILENO, STDERR_FILENO);
}
