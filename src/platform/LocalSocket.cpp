/*
 * Passes bytes between processes through non-blocking sockets, so that waiting happens in poll or
 * a short sleep, where a time limit can end it. Listen makes the socket that Accept takes
 * connections from, and Connect makes the other end; Send, ReadWaiting and ReceiveLine then work
 * on either end of a connection. Calls with a limit turn it into one deadline at the start, so
 * interruptions and partial transfers do not lengthen it. Failure to open shows as a closed
 * socket, not as an exception.
 */
#include "platform/LocalSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

namespace qv::platform {

namespace {

using Clock = std::chrono::steady_clock;

// Bounds the queue of connections not yet accepted; when it is full, Connect gets EAGAIN and tries
// again.
constexpr int kBacklog = 8;
constexpr auto kRetryStep = std::chrono::milliseconds(10);

// False for a path the address cannot hold.
bool AddressOf(const std::string& strPath, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    // A path as long as sun_path is refused too, since the copy below takes the closing zero with
    // it.
    if (strPath.empty() || strPath.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, strPath.c_str(), strPath.size() + 1);
    return true;
}

int NewSocket(int nFlags) {
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | nFlags, 0);
}

// Waits until fd is ready for events or the deadline passes; false for the deadline or an
// error.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        // Worked out anew each round, so a signal does not restart the full wait. The cast cuts to
        // whole milliseconds: with 0.4 ms left poll gets 0 and only looks.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() < 0)
            return false;
        pollfd entry{fd, events, 0};
        const int n = ::poll(&entry, 1, static_cast<int>(left.count()));
        // Also true when poll reports a hang-up or an error; the caller's next send or recv then
        // finds out which.
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

}  // namespace

LocalSocket::LocalSocket(LocalSocket&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

LocalSocket& LocalSocket::operator=(LocalSocket&& other) noexcept {
    // Without this test, assigning a socket to itself would close its own descriptor.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

LocalSocket::~LocalSocket() {
    if (m_fd >= 0)
        ::close(m_fd);
}

LocalSocket LocalSocket::Listen(const std::string& strPath) {
    sockaddr_un address{};
    if (!AddressOf(strPath, address))
        return {};
    LocalSocket socket(NewSocket(SOCK_NONBLOCK));
    if (!socket.IsOpen() ||
        ::bind(socket.m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return {};
    // The mode is set before listen, while connections are still refused, so nobody gets in under
    // wider rights. From here on the path is the one bind made, hence the unlink on failure; a
    // failed bind leaves the path alone, as it may belong to another.
    if (::chmod(strPath.c_str(), 0600) != 0 || ::listen(socket.m_fd, kBacklog) != 0) {
        ::unlink(strPath.c_str());
        return {};
    }
    return socket;
}

LocalSocket LocalSocket::Connect(const std::string& strPath, std::chrono::milliseconds limit) {
    sockaddr_un address{};
    if (!AddressOf(strPath, address))
        return {};
    // With a limit of 25 ms the tries come at about 0, 10 and 20 ms; one more step would pass the
    // deadline. A limit of 0 still gives one try.
    const auto deadline = Clock::now() + limit;
    for (;;) {
        // Non-blocking: a full queue then says so at once instead of holding the caller.
        LocalSocket socket(NewSocket(SOCK_NONBLOCK));
        if (!socket.IsOpen())
            return {};
        if (::connect(socket.m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
            0)
            return socket;
        // A full queue of a listener that is there: it takes connections again soon.
        if (errno != EAGAIN || Clock::now() + kRetryStep > deadline)
            return {};
        std::this_thread::sleep_for(kRetryStep);
    }
}

LocalSocket LocalSocket::Accept() const {
    for (;;) {
        // The flags are given again because on Linux an accepted socket does not inherit them from
        // the listener.
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0 || errno != EINTR)
            return LocalSocket(fd);
    }
}

bool LocalSocket::Send(std::string_view bytes, std::chrono::milliseconds limit) const {
    const auto deadline = Clock::now() + limit;
    while (!bytes.empty()) {
        // The kernel may take only part of the bytes; the part taken is dropped from the front and
        // the loop sends the rest.
        const ssize_t n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitFor(m_fd, POLLOUT, deadline))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

bool LocalSocket::ReadWaiting(std::string& strInto) const {
    char buffer[256];
    for (;;) {
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            strInto.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // A result of 0 is the peer's end of stream and gives false; bytes read before it stay
            // in strInto.
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }
}

std::string LocalSocket::ReceiveLine(std::chrono::milliseconds limit) const {
    const auto deadline = Clock::now() + limit;
    std::string strLine;
    for (;;) {
        // Reading comes before the tests, so a line that arrives together with the peer's close is
        // still returned. Only a result ending in a line feed is a whole line.
        const bool bOpen = ReadWaiting(strLine);
        if (strLine.find('\n') != std::string::npos || !bOpen || !WaitFor(m_fd, POLLIN, deadline))
            break;
    }
    // One read may bring more than the line; the rest is no answer to this question.
    const std::size_t nEnd = strLine.find('\n');
    return nEnd == std::string::npos ? strLine : strLine.substr(0, nEnd + 1);
}

}  // namespace qv::platform
