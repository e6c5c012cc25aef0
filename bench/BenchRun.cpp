/*
 * Starts a program with posix_spawnp, waits for it and reports its elapsed time, peak memory, exit
 * code and, when piped, the number of bytes it wrote. RunQuiet and RunPiped differ in where
 * standard output goes; both go through Run, which does the timing and the reaping. Median and
 * Percentile boil down the figures gathered over many runs.
 */
#include "BenchRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

extern char** environ;

namespace qvbench {

namespace {

// outFd: where the program's standard output goes, -1 for /dev/null; readOut, when given, is
// the other end of that pipe, read to its end while the program runs.
RunResult Run(const std::vector<std::string>& args, int outFd, int readOut) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both ends of the pipe close at exec; only the copy as standard output stays.
    if (outFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    RunResult r;
    pid_t pid = 0;
    int status = 0;
    rusage usage{};
    r.ms = TimeMs([&] {
        const bool bStarted =
            posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        // The parent's copy of the write end has to go before the loop: while it stays open, read
        // never returns 0 and the loop would wait for ever.
        if (outFd >= 0) {
            ::close(outFd);
            char buffer[1 << 16];
            for (ssize_t n; bStarted && (n = ::read(readOut, buffer, sizeof buffer)) != 0;) {
                if (n > 0)
                    r.nOutputBytes += n;
                else if (errno != EINTR)
                    break;
            }
        }
        if (bStarted)
            wait4(pid, &status, 0, &usage);
    });
    posix_spawn_file_actions_destroy(&actions);
    r.maxRssKb = usage.ru_maxrss;
    // A program killed by a signal has no exit status and gives -1, so ok is false for it.
    r.exitCode = pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.ok = r.exitCode == 0 || r.exitCode == 1;
    return r;
}

}  // namespace

RunResult RunQuiet(const std::vector<std::string>& args) {
    return Run(args, -1, -1);
}

RunResult RunPiped(const std::vector<std::string>& args) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {};
    RunResult r = Run(args, fds[1], fds[0]);
    ::close(fds[0]);
    return r;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // For an even count this is the upper of the two middle values: 4 values give index 2.
    return values.empty() ? 0 : values[values.size() / 2];
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const double at = p * static_cast<double>(values.size() - 1);
    // Adding 0.5 rounds to the nearest index: with 15 values, p 0.1 gives 1.4 and index 1, p 0.9
    // gives 12.6 and index 13.
    return values[static_cast<std::size_t>(at + 0.5)];
}

}  // namespace qvbench
