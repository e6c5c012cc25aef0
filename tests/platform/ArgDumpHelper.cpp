// Test helper: writes its arguments, each followed by a zero byte, to the file named by
// QV_ARGDUMP_OUT. With the single argument "--fds" it writes its open descriptors above 2
// instead (its own output excluded); with "--signals" first the signals it ignores, then
// "blocked" and the signals it blocks, when there are any.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    const char* out = std::getenv("QV_ARGDUMP_OUT");
    if (out == nullptr)
        return 2;
    const int fd = ::open(out, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return 3;
    std::string text;
    if (argc == 2 && std::strcmp(argv[1], "--fds") == 0) {
        DIR* dir = ::opendir("/proc/self/fd");
        if (dir == nullptr)
            return 4;
        const int own = ::dirfd(dir);
        while (const dirent* entry = ::readdir(dir)) {
            const int n = std::atoi(entry->d_name);
            if (entry->d_name[0] != '.' && n > 2 && n != fd && n != own)
                text += std::to_string(n) + '\0';
        }
        ::closedir(dir);
    } else if (argc >= 2 && std::strcmp(argv[1], "--signals") == 0) {
        sigset_t blocked;
        ::sigprocmask(SIG_BLOCK, nullptr, &blocked);
        std::string mask;
        for (int n = 1; n < NSIG; ++n) {
            struct sigaction action {};
            if (::sigaction(n, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
                text += std::to_string(n) + '\0';
            if (::sigismember(&blocked, n) == 1)
                mask += std::to_string(n) + '\0';
        }
        if (!mask.empty())
            text += std::string("blocked") + '\0' + mask;
    } else {
        for (int i = 1; i < argc; ++i) {
            text += argv[i];
            text += '\0';
        }
    }
    const bool bWritten =
        ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return bWritten ? 0 : 5;
}
