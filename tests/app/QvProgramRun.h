// Starting the built or installed qvtrawlix as a child process and waiting for it.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qvtest {

// The child's id, or -1 when it could not be started. It inherits this environment.
inline pid_t StartProgram(const std::string& program) {
    std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

// True when pred became true within the time; between tries idle runs (an event pump).
inline bool WaitUntil(
    const std::function<bool()>& pred, std::chrono::milliseconds limit,
    const std::function<void()>& idle = [] {}) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (pred())
            return true;
        idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pred();
}

// The exit status once the child has ended within the time; -1 if it has not (it is then
// killed) or did not exit normally.
inline int WaitForExit(
    pid_t pid, std::chrono::milliseconds limit, const std::function<void()>& idle = [] {}) {
    int status = 0;
    bool bEnded = false;
    WaitUntil([&] { return bEnded = ::waitpid(pid, &status, WNOHANG) == pid; }, limit, idle);
    if (!bEnded) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool IsSocket(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// True when something listens on the socket path (the connection is dropped at once).
inline bool SocketAnswers(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool bAnswers =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bAnswers;
}

// A socket file nobody listens on, as a crashed instance leaves it.
inline bool MakeStaleSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ::unlink(path.c_str());
    const bool bBound =
        ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bBound && IsSocket(path) && !SocketAnswers(path);
}

}  // namespace qvtest
