/*
 * Starts a child with a pipe on each standard stream and collects what it prints. The constructor
 * spawns it, ReadLine takes single lines while it runs, and Finish closes its input, drains both
 * outputs together and reaps it. Text read but not yet handed out waits in m_strOut, so ReadLine
 * can be followed by Finish without loss. A descriptor of -1 means closed and a pid of -1 means
 * not started or already reaped.
 */
#include "tools/ToolProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace qvtest {
namespace {

using Clock = std::chrono::steady_clock;

// Not below 0, because poll takes a negative timeout as "wait without end". With 0 it still
// reports data that is already there.
int MillisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Appends what is ready on fd; false at its end.
bool ReadSome(int fd, std::string& into) {
    char buffer[4096];
    ssize_t n;
    do {
        n = ::read(fd, buffer, sizeof buffer);
    } while (n < 0 && errno == EINTR);
    // An error counts as the end too, so callers close the descriptor and stop polling it.
    if (n <= 0)
        return false;
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
}

}  // namespace

ToolProcess::ToolProcess(const std::string& strProgram, const std::vector<std::string>& args) {
    // Input written to a child that has ended must fail, not end the test program.
    ::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    // Close-on-exec keeps the pipes' own descriptors out of the child; the dup2 copies on 0, 1 and
    // 2 lose the flag and stay. A child holding the write end of its own input would never see it
    // end.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
        ::pipe2(err, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    ::posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    ::posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(strProgram.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, strProgram.c_str(), &actions, nullptr, argv.data(), environ) == 0)
        m_nPid = pid;
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The child's ends are closed here by now. With out[1] still open in this process, m_nOut
    // would not reach its end when the child exits.
    m_nIn = in[1];
    m_nOut = out[0];
    m_nErr = err[0];
}

ToolProcess::~ToolProcess() {
    // Ten seconds to react to SIGTERM, then Finish kills it.
    if (m_nPid > 0)
        Stop(std::chrono::seconds(10));
    CloseFd(m_nIn);
    CloseFd(m_nOut);
    CloseFd(m_nErr);
}

void ToolProcess::CloseFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool ToolProcess::ReadLine(std::string& strLine, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
        // Looks in the buffer first, since one read may bring several lines: "a\nb\n" serves two
        // calls.
        const std::size_t end = m_strOut.find('\n');
        if (end != std::string::npos) {
            strLine = m_strOut.substr(0, end);
            m_strOut.erase(0, end + 1);
            return true;
        }
        if (m_nOut < 0)
            return false;
        pollfd p{m_nOut, POLLIN, 0};
        if (::poll(&p, 1, MillisecondsLeft(deadline)) <= 0)
            return false;
        if (!ReadSome(m_nOut, m_strOut))
            CloseFd(m_nOut);
    }
}

void ToolProcess::WriteInput(const std::string& strText) {
    if (m_nIn >= 0 && ::write(m_nIn, strText.data(), strText.size()) < 0)
        CloseFd(m_nIn);
}

void ToolProcess::CloseInput() {
    CloseFd(m_nIn);
}

ToolResult ToolProcess::Finish(std::chrono::milliseconds limit) {
    ToolResult result;
    if (m_nPid <= 0)
        return result;
    CloseInput();
    const auto deadline = Clock::now() + limit;
    while (m_nOut >= 0 || m_nErr >= 0) {
        // Both are polled at once, as a child blocked on a full error pipe would never finish its
        // output. poll skips an entry whose descriptor is -1.
        pollfd fds[2] = {{m_nOut, POLLIN, 0}, {m_nErr, POLLIN, 0}};
        // SIGKILL cannot be caught, so the waitpid below returns; the status then gives exit code
        // -1.
        if (::poll(fds, 2, MillisecondsLeft(deadline)) <= 0) {
            ::kill(m_nPid, SIGKILL);
            break;
        }
        if (fds[0].revents != 0 && !ReadSome(m_nOut, m_strOut))
            CloseFd(m_nOut);
        if (fds[1].revents != 0 && !ReadSome(m_nErr, m_strErr))
            CloseFd(m_nErr);
    }
    int status = 0;
    while (::waitpid(m_nPid, &status, 0) < 0 && errno == EINTR) {
    }
    // Keeps the destructor from signalling a pid the system may have given to another process.
    m_nPid = -1;
    result.nExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.strOut.swap(m_strOut);
    result.strErr.swap(m_strErr);
    return result;
}

ToolResult ToolProcess::Stop(std::chrono::milliseconds limit) {
    if (m_nPid > 0)
        ::kill(m_nPid, SIGTERM);
    return Finish(limit);
}

ToolResult RunTool(const std::string& strProgram, const std::vector<std::string>& args,
                   const std::string& strInput, std::chrono::milliseconds limit) {
    ToolProcess process(strProgram, args);
    // Written in one go before any output is read, so it suits short inputs.
    process.WriteInput(strInput);
    return process.Finish(limit);
}

}  // namespace qvtest
