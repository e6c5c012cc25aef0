/*
 * Runs a callback in a forked child and brings its text result back through a pipe. When the
 * caller is root, the parent first changes the owner of the tree and the child gives up root
 * before the callback; otherwise the child keeps the caller's user id. The parent reads the report
 * to its end, reaps the child and turns "ok" into an empty result.
 */
#include "support/AsOrdinaryUser.h"

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

namespace qvtest {
namespace {

bool HandTreeTo(const std::string& tree, uid_t uid) {
    std::error_code ec;
    // lchown changes a link itself, so a link leading out of the tree does not hand over its
    // target.
    if (::lchown(tree.c_str(), uid, uid) != 0)
        return false;
    for (auto it = fs::recursive_directory_iterator(tree, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (::lchown(it->path().c_str(), uid, uid) != 0)
            return false;
    }
    return !ec;
}

bool DropRoot(uid_t uid) {
    // The user id goes last: setgroups and setgid need the privileges that setuid gives up.
    return ::setgroups(0, nullptr) == 0 && ::setgid(uid) == 0 && ::setuid(uid) == 0 &&
           ::geteuid() == uid;
}

void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the text, so the loop goes on from done.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

std::string RunAsOrdinaryUser(const std::string& tree, const std::function<std::string()>& body) {
    const bool bRoot = ::geteuid() == 0;
    if (bRoot && !HandTreeTo(tree, kOrdinaryUserId))
        return "could not hand the tree to the ordinary user";
    int fds[2];
    if (::pipe(fds) != 0)
        return "pipe failed";
    const pid_t pid = ::fork();
    if (pid < 0)
        return "fork failed";
    if (pid == 0) {
        ::close(fds[0]);
        std::string message;
        if (bRoot && !DropRoot(kOrdinaryUserId))
            message = "could not drop root";
        else
            message = body();
        // The prefix keeps a callback that returns the text "ok" as its failure from passing as a
        // success. The child then leaves by _exit, which skips the exit handlers and the flush of
        // buffered output that fork copied from the parent.
        WriteAll(fds[1], message.empty() ? std::string("ok") : "failed: " + message);
        ::close(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string reply;
    char buffer[512];
    // The end of the report shows as a read of 0, which comes only because the parent has closed
    // its own write end.
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    // Waiting comes after reading: a child with a report larger than the pipe holds would
    // otherwise block in write while the parent waits for it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (reply == "ok")
        return {};
    return reply.empty() ? "the child ended without a report" : reply;
}

}  // namespace qvtest
