#include "platform/ProcessSpawn.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace qv::platform {
namespace {

class SpawnFileActions {
public:
    SpawnFileActions() { m_nInit = ::posix_spawn_file_actions_init(&m_actions); }
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;
    ~SpawnFileActions() {
        if (m_nInit == 0)
            ::posix_spawn_file_actions_destroy(&m_actions);
    }
    int Init() const { return m_nInit; }
    posix_spawn_file_actions_t* Get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions{};
    int m_nInit = 0;
};

// A child starts as a program started from a shell would: every signal at its default and
// none blocked, whatever this process ignores (SIGPIPE) or blocks (a signal-waiting thread).
class CleanSignalAttributes {
public:
    CleanSignalAttributes() {
        m_nInit = ::posix_spawnattr_init(&m_attr);
        if (m_nInit != 0)
            return;
        sigset_t all;
        sigset_t none;
        ::sigfillset(&all);
        ::sigemptyset(&none);
        m_nInit = ::posix_spawnattr_setsigdefault(&m_attr, &all);
        if (m_nInit == 0)
            m_nInit = ::posix_spawnattr_setsigmask(&m_attr, &none);
        if (m_nInit == 0) {
            m_nInit = ::posix_spawnattr_setflags(
                &m_attr, static_cast<short>(POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));
        }
        m_bMade = true;
    }
    CleanSignalAttributes(const CleanSignalAttributes&) = delete;
    CleanSignalAttributes& operator=(const CleanSignalAttributes&) = delete;
    ~CleanSignalAttributes() {
        if (m_bMade)
            ::posix_spawnattr_destroy(&m_attr);
    }
    int Init() const { return m_nInit; }
    const posix_spawnattr_t* Get() const { return &m_attr; }

private:
    posix_spawnattr_t m_attr{};
    int m_nInit = 0;
    bool m_bMade = false;
};

}  // namespace

int SpawnProcess(const std::vector<std::string>& args, int& pid) {
    pid = -1;
    if (args.empty() || args[0].empty())
        return ENOENT;
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    SpawnFileActions actions;
    if (actions.Init() != 0)
        return actions.Init();
    // A started viewer must not keep our sockets and files open.
    if (const int rc = ::posix_spawn_file_actions_addclosefrom_np(actions.Get(), 3); rc != 0)
        return rc;
    const CleanSignalAttributes attributes;
    if (attributes.Init() != 0)
        return attributes.Init();
    pid_t child = -1;
    const int rc =
        ::posix_spawnp(&child, argv[0], actions.Get(), attributes.Get(), argv.data(), environ);
    if (rc != 0)
        return rc;
    pid = static_cast<int>(child);
    return 0;
}

int WaitForProcess(int pid) {
    int status = 0;
    pid_t rc;
    do {
        rc = ::waitpid(static_cast<pid_t>(pid), &status, 0);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

int SpawnDetached(const std::vector<std::string>& args) {
    int pid = -1;
    const int rc = SpawnProcess(args, pid);
    if (rc != 0)
        return rc;
    // Nobody waits for the program, yet it must not stay behind as a zombie.
    try {
        std::thread([pid] { WaitForProcess(pid); }).detach();
    } catch (const std::system_error&) {
        // Started all the same; only its exit status stays uncollected.
    }
    return 0;
}

}  // namespace qv::platform
