// The installed program as a user's shell runs it: arguments, exit status and the bytes on its
// standard output and standard error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "foundation/CQvWinUtilFunc.h"
#include "support/ReadBack.h"
#include "support/TempTree.h"

extern char** environ;

namespace {

struct Outcome {
    int status = -1;  // the exit code, or 128 + the signal that ended the program
    std::string out;
    std::string err;
};

// Starts qvtrawlix-find with its standard output on outFd and its standard error on errFd (-1:
// this process's). bDefaultSigpipe gives the program SIGPIPE's default action whatever this
// process does.
pid_t StartProgram(const std::vector<std::string>& args, int outFd, int errFd,
                   bool bDefaultSigpipe = false) {
    std::vector<std::string> words{QV_FIND_PROGRAM};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    if (errFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (bDefaultSigpipe) {
        sigset_t reset;
        sigemptyset(&reset);
        sigaddset(&reset, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &reset);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    }
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The exit code, or 128 + the signal that ended the program.
int WaitForStatus(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs the program with its standard output on outFd (-1: a file that is read back).
Outcome RunProgram(const std::vector<std::string>& args, int outFd = -1,
                   bool bDefaultSigpipe = false) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Outcome o;
    const pid_t pid =
        StartProgram(args, outFd >= 0 ? outFd : fileno(out), fileno(err), bDefaultSigpipe);
    if (pid > 0)
        o.status = WaitForStatus(pid);
    o.out = qvtest::ReadBack(out);
    o.err = qvtest::ReadBack(err);
    std::fclose(out);
    std::fclose(err);
    return o;
}

TEST(QvFindProgramTest, VersionLine) {
    const Outcome o = RunProgram({"--version"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "qvtrawlix-find " +
                         CQvWinUtilFunc::GetInstance()->GetAppVersion().ToUtf8String() + "\n");
    EXPECT_EQ(o.err, "");
}

TEST(QvFindProgramTest, FindsAndExitsWithWhetherSomethingWasFound) {
    qvtest::TempTree tree;
    tree.AddFile("a.txt");
    const Outcome found = RunProgram({"--ext", "txt", tree.Root()});
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(found.out, tree.Path("a.txt") + "\n");
    const Outcome none = RunProgram({"--ext", "doc", tree.Root()});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out + none.err, "");
}

TEST(QvFindProgramTest, AMissingRootIsNamedOnStandardError) {
    qvtest::TempTree tree;
    const Outcome o = RunProgram({"--ext", "txt", tree.Path("nonexistent")});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err,
              "qvtrawlix-find: " + tree.Path("nonexistent") + ": No such file or directory\n");
}

TEST(QvFindProgramTest, AFullDiskFailsTheRun) {
    qvtest::TempTree tree;
    tree.AddFile("a.txt");
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const Outcome o = RunProgram({"--ext", "txt", tree.Root()}, full);
    ::close(full);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "qvtrawlix-find: write error: No space left on device\n");
}

TEST(QvFindProgramTest, AClosedPipeEndsTheRunQuietlyByDefaultAndFailsItWhenIgnored) {
    qvtest::TempTree tree;
    tree.AddFile("a.txt");
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    ::close(fds[0]);

    const Outcome killed = RunProgram({"--ext", "txt", tree.Root()}, fds[1], true);
    EXPECT_EQ(killed.status, 128 + SIGPIPE);
    EXPECT_EQ(killed.err, "");

    // An ignored signal stays ignored in the program started from here.
    void (*const previous)(int) = std::signal(SIGPIPE, SIG_IGN);
    const Outcome ignored = RunProgram({"--ext", "txt", tree.Root()}, fds[1]);
    std::signal(SIGPIPE, previous);
    ::close(fds[1]);
    EXPECT_EQ(ignored.status, 2);
    EXPECT_EQ(ignored.err, "qvtrawlix-find: write error: Broken pipe\n");
}

// Starts the program with its standard output on a pipe; the reading end is returned.
pid_t StartIntoPipe(const std::vector<std::string>& args, int& readFd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = StartProgram(args, fds[1], -1);
    ::close(fds[1]);
    readFd = fds[0];
    return pid;
}

// Reads until at least nBytes came or the output ended.
void ReadSome(int fd, std::string& out, std::size_t nBytes) {
    char buffer[65536];
    while (out.size() < nBytes) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

// A pipeline into "xargs -0 rm" takes a cut path for another file: a stop leaves only whole
// records, the last one ended too, and says which signal stopped the walk.
TEST(QvFindProgramTest, AStopSignalLeavesOnlyWholeRecordsAndEndsWith128PlusItsNumber) {
    qvtest::TempTree tree;
    // More than the output buffer, so that the stop comes while a full buffer is written.
    const std::string strLong(90, 'n');
    std::set<std::string> paths;
    for (int d = 0; d < 8; ++d) {
        for (int f = 0; f < 1000; ++f) {
            const std::string relative =
                "folder " + std::to_string(d) + strLong + "/a b " + std::to_string(f) + strLong;
            tree.AddFile(relative);
            paths.insert(tree.Path(relative));
        }
    }
    struct Case {
        int nSignal;
        bool bNul;
    } cases[] = {{SIGINT, true}, {SIGINT, false}, {SIGTERM, true}, {SIGHUP, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nSignal) + (c.bNul ? " -0" : " lines"));
        std::vector<std::string> args{"--name", "a b", tree.Root()};
        if (c.bNul)
            args.insert(args.begin(), "-0");
        int fd = -1;
        const pid_t pid = StartIntoPipe(args, fd);
        ASSERT_GT(pid, 0);
        std::string out;
        // The program then waits in a write of its buffer, the pipe being full.
        ReadSome(fd, out, 100000);
        ::kill(pid, c.nSignal);
        ReadSome(fd, out, std::string::npos);
        ::close(fd);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.nSignal);
        const char end = c.bNul ? '\0' : '\n';
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.back(), end) << "the last record is cut short";
        for (std::size_t start = 0; start < out.size();) {
            const std::size_t stop = out.find(end, start);
            const std::string record = out.substr(start, stop - start);
            EXPECT_EQ(paths.count(record), 1u) << "not a found path: " << record;
            start = stop == std::string::npos ? out.size() : stop + 1;
        }
    }
}

}  // namespace
