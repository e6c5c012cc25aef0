// A one-connection-at-a-time server on 127.0.0.1 that keeps every request's exact bytes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

class RawLoopbackServer {
public:
    // Given a request's bytes, returns the bytes to send back before the connection closes.
    using Responder = std::function<std::string(const std::string& strRequest)>;

    explicit RawLoopbackServer(Responder responder);
    RawLoopbackServer(const RawLoopbackServer&) = delete;
    RawLoopbackServer& operator=(const RawLoopbackServer&) = delete;
    ~RawLoopbackServer();

    int Port() const { return m_nPort; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_nPort); }
    std::vector<std::string> Requests();
    // True when at least n requests arrived within the limit.
    bool WaitForRequests(std::size_t n, std::chrono::milliseconds limit);

    // A port on 127.0.0.1 that refuses connections: bound once, then released.
    static int ClosedPort();

private:
    void Serve();
    std::string ReadRequest(int fd);

    Responder m_responder;
    int m_nListenFd = -1;
    int m_nPort = 0;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::string> m_arrRequests;
    bool m_bStopping = false;
    std::thread m_thread;
};

}  // namespace qvtest
