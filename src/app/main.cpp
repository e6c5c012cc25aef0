// qvtrawlix: the desktop file-search tool.
#include <unistd.h>

#include "app/CTrawlixDlgApp.h"
#include "appcore/QvWindowCommandLine.h"

// Answers --help or --version on standard output before the application object is created;
// otherwise passes the whole command line to the dialog application.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (const auto nExit = qv::AnswerWindowCommandLine(args, STDOUT_FILENO))
        return *nExit;
    CTrawlixDlgApp app(argc, argv);
    return app.InitInstance();
}
