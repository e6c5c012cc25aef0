#include "http/RawLoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace qvtest {

namespace {

int BindLoopback(int& nPort) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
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

std::size_t ContentLengthOf(const std::string& strHead) {
    std::string lower = strHead;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos)
        return 0;
    return static_cast<std::size_t>(std::strtoul(lower.c_str() + at + 17, nullptr, 10));
}

}  // namespace

RawLoopbackServer::RawLoopbackServer(Responder responder) : m_responder(std::move(responder)) {
    m_nListenFd = BindLoopback(m_nPort);
    if (::listen(m_nListenFd, 16) != 0) {
        ::close(m_nListenFd);
        throw std::runtime_error("listen");
    }
    m_thread = std::thread([this] { Serve(); });
}

RawLoopbackServer::~RawLoopbackServer() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
    }
    // Wakes the blocked accept.
    ::shutdown(m_nListenFd, SHUT_RDWR);
    m_thread.join();
    ::close(m_nListenFd);
}

int RawLoopbackServer::ClosedPort() {
    int nPort = 0;
    ::close(BindLoopback(nPort));
    return nPort;
}

std::vector<std::string> RawLoopbackServer::Requests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_arrRequests;
}

bool RawLoopbackServer::WaitForRequests(std::size_t n, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, limit, [&] { return m_arrRequests.size() >= n; });
}

std::string RawLoopbackServer::ReadRequest(int fd) {
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    std::string strRequest;
    std::size_t nWanted = std::string::npos;
    char chunk[4096];
    while (strRequest.size() < nWanted) {
        const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
        if (n <= 0)
            break;
        strRequest.append(chunk, static_cast<std::size_t>(n));
        const std::size_t headEnd = strRequest.find("\r\n\r\n");
        if (nWanted == std::string::npos && headEnd != std::string::npos) {
            nWanted = headEnd + 4 + ContentLengthOf(strRequest.substr(0, headEnd + 2));
        }
    }
    return strRequest;
}

void RawLoopbackServer::Serve() {
    for (;;) {
        const int fd = ::accept4(m_nListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_bStopping)
                return;
            continue;
        }
        const std::string strRequest = ReadRequest(fd);
        const std::string strResponse = m_responder(strRequest);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_arrRequests.push_back(strRequest);
        }
        m_cv.notify_all();
        std::size_t nSent = 0;
        while (nSent < strResponse.size()) {
            const ssize_t n =
                ::send(fd, strResponse.data() + nSent, strResponse.size() - nSent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            nSent += static_cast<std::size_t>(n);
        }
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }
}

}  // namespace qvtest
