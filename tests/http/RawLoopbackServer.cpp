#include "http/RawLoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace qvtest {

namespace {

// Applies to each wait for more request bytes, not to the request as a whole.
constexpr int kReadLimitMs = 5000;

int BindLoopback(int& nPort) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname then tells which one it was.
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("bind");
    }
    nPort = ntohs(addr.sin_port);
    return fd;
}

// Expects the head with the line break of its last header. The lower-cased copy lets the name
// match in any case; without the header the body counts as empty.
std::size_t ContentLengthOf(const std::string& strHead) {
    std::string lower = strHead;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos)
        return 0;
    // 17 is the length of the search string: two for the line break, 14 for the name, one for the
    // colon. strtoul skips the blanks that follow and stops at the first non-digit.
    return static_cast<std::size_t>(std::strtoul(lower.c_str() + at + 17, nullptr, 10));
}

void CloseWithReset(int fd) {
    // Linger switched on with zero seconds makes close drop the connection with an RST instead of
    // a FIN.
    linger hard{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
    ::close(fd);
}

}  // namespace

RawLoopbackServer::RawLoopbackServer(Responder responder)
    : RawLoopbackServer(ScriptResponder([responder = std::move(responder)](const std::string& s) {
          // Turns the plain string into a script of one piece, so Serve deals with a single kind
          // of responder.
          return RawReply::Bytes(responder(s));
      })) {}

RawLoopbackServer::RawLoopbackServer(ScriptResponder responder)
    : m_responder(std::move(responder)) {
    m_nStopFd = ::eventfd(0, EFD_CLOEXEC);
    if (m_nStopFd < 0)
        throw std::runtime_error("eventfd");
    m_nListenFd = BindLoopback(m_nPort);
    if (::listen(m_nListenFd, 16) != 0) {
        ::close(m_nListenFd);
        ::close(m_nStopFd);
        throw std::runtime_error("listen");
    }
    // Started last, because Serve uses both descriptors and the responder at once. The socket
    // already listens, so a client can connect as soon as the constructor returns.
    m_thread = std::thread([this] { Serve(); });
}

RawLoopbackServer::~RawLoopbackServer() {
    // Nobody reads the eventfd, so after this write it stays readable and each later poll sees the
    // stop as well. The descriptors may be closed only after the join, since the thread polls them
    // until then.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_nStopFd, &one, sizeof(one));
    m_thread.join();
    ::close(m_nListenFd);
    ::close(m_nStopFd);
}

int RawLoopbackServer::ClosedPort() {
    int nPort = 0;
    ::close(BindLoopback(nPort));
    return nPort;
}

std::vector<std::string> RawLoopbackServer::Requests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The copy is made under the lock, as the server thread may append at the same time.
    return m_arrRequests;
}

bool RawLoopbackServer::WaitForRequests(std::size_t n, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is tested before the first sleep too, so requests recorded earlier count.
    return m_cv.wait_for(lock, limit, [&] { return m_arrRequests.size() >= n; });
}

RawLoopbackServer::Wait RawLoopbackServer::WaitFor(int fd, short events, int nTimeoutMs) {
    pollfd fds[2] = {{fd, events, 0}, {m_nStopFd, POLLIN, 0}};
    for (;;) {
        const int n = ::poll(fds, 2, nTimeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        // A stop wins over data when both descriptors are ready, and a failed poll is treated like
        // a stop.
        if (n < 0 || fds[1].revents != 0)
            return Wait::Stopped;
        // Ready also covers a hang-up or error on fd, which poll reports unasked; the caller's
        // next recv or send reveals it.
        return n == 0 ? Wait::Timeout : Wait::Ready;
    }
}

std::string RawLoopbackServer::ReadRequest(int fd) {
    std::string strRequest;
    // npos means that the end of the head has not been seen yet, so the size test cannot end the
    // loop.
    std::size_t nWanted = std::string::npos;
    char chunk[4096];
    while (strRequest.size() < nWanted && WaitFor(fd, POLLIN, kReadLimitMs) == Wait::Ready) {
        const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
        if (n <= 0)
            break;
        strRequest.append(chunk, static_cast<std::size_t>(n));
        const std::size_t headEnd = strRequest.find("\r\n\r\n");
        if (nWanted == std::string::npos && headEnd != std::string::npos) {
            // The goal is head, blank line and body: a head ending at offset 100 with a content
            // length of 3 gives 107. The two extra bytes in the substring keep the last header's
            // line break.
            nWanted = headEnd + 4 + ContentLengthOf(strRequest.substr(0, headEnd + 2));
        }
    }
    return strRequest;
}

bool RawLoopbackServer::SendAll(int fd, const std::string& strBytes) {
    std::size_t nSent = 0;
    while (nSent < strBytes.size()) {
        if (WaitFor(fd, POLLOUT, -1) != Wait::Ready)
            return false;
        // MSG_NOSIGNAL keeps a departed client from raising SIGPIPE, which would kill the test
        // process. MSG_DONTWAIT keeps send from blocking where the eventfd could not wake it.
        const ssize_t n = ::send(fd, strBytes.data() + nSent, strBytes.size() - nSent,
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            return false;
        // send may take only part of the bytes; the loop goes on from there.
        nSent += static_cast<std::size_t>(n);
    }
    return true;
}

bool RawLoopbackServer::Pause(int fd, std::chrono::milliseconds pause) {
    // The client sends nothing after its request, so anything readable means it has gone.
    return pause.count() <= 0 ||
           WaitFor(fd, POLLIN, static_cast<int>(pause.count())) == Wait::Timeout;
}

void RawLoopbackServer::WaitUntilClientLeaves(int fd) {
    char chunk[4096];
    while (WaitFor(fd, POLLIN, -1) == Wait::Ready) {
        // Extra bytes are read and dropped; 0 means that the client has closed its side.
        if (::recv(fd, chunk, sizeof(chunk), MSG_DONTWAIT) == 0)
            return;
    }
}

bool RawLoopbackServer::SendReply(int fd, const RawReply& reply) {
    for (const RawReply::Piece& piece : reply.arrPieces) {
        // True asks Serve for an ordinary close, so a planned reset is given up once the client
        // has gone or the server stops.
        if (!Pause(fd, piece.pauseBefore) || !SendAll(fd, piece.strBytes))
            return true;
    }
    switch (reply.end) {
        case RawReply::End::Close:
            return true;
        case RawReply::End::Reset:
            return false;
        case RawReply::End::Endless:
            // SendAll succeeds at once on an empty string, so without the first test this loop
            // would spin forever.
            while (!reply.strRepeat.empty() && SendAll(fd, reply.strRepeat)) {
            }
            return true;
        case RawReply::End::Silent:
            WaitUntilClientLeaves(fd);
            return true;
    }
    return true;
}

void RawLoopbackServer::Serve() {
    while (WaitFor(m_nListenFd, POLLIN, -1) == Wait::Ready) {
        const int fd = ::accept4(m_nListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        const std::string strRequest = ReadRequest(fd);
        // Runs on the server thread without the mutex, so a responder may call Requests() itself;
        // the current request is not in that list yet.
        const RawReply reply = m_responder(strRequest);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Recorded before the reply goes out, so a test can see a request whose reply is
            // endless or silent.
            m_arrRequests.push_back(strRequest);
        }
        m_cv.notify_all();
        if (!SendReply(fd, reply)) {
            CloseWithReset(fd);
            continue;
        }
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }
}

}  // namespace qvtest
