#include <unistd.h>

#include <atomic>

#include "cli/QvFindCommand.h"
#include "foundation/QvEvent.h"
#include "platform/SignalPipe.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // SIGINT, SIGTERM or SIGHUP stop the walk instead of ending the program inside a write:
    // a path cut short could name another file to the next program in a pipe.
    QvEvent stop;
    std::atomic<int> nSignal{0};
    int nExit = 0;
    {
        const qv::platform::TerminationListener listener([&](int n) {
            nSignal.store(n);
            stop.Set();
        });
        nExit = qv::RunFindCommand(args, STDOUT_FILENO, STDERR_FILENO, &stop);
    }
    // The listener has told a request that came while the run ended: a stopped run never
    // passes for a whole one.
    return nSignal.load() != 0 ? 128 + nSignal.load() : nExit;
}
