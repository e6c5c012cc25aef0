// A one-connection-at-a-time server on 127.0.0.1 that keeps every request's exact bytes and
// can misbehave on purpose: cut bodies, pauses between pieces, resets, endless bodies.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

// What the server sends for one request, piece by piece, and how the connection ends.
struct RawReply {
    struct Piece {
        std::string strBytes;
        std::chrono::milliseconds pauseBefore{0};
    };
    enum class End {
        Close,    // an orderly close after the last piece
        Reset,    // a reset (RST) after the last piece
        Endless,  // strRepeat sent again and again until the client goes away
        Silent,   // nothing more, the connection held open until the client goes away
    };

    std::vector<Piece> arrPieces;
    End end = End::Close;
    std::string strRepeat;

    static RawReply Bytes(std::string strBytes) {
        RawReply reply;
        reply.arrPieces.push_back({std::move(strBytes), {}});
        return reply;
    }
};

class RawLoopbackServer {
public:
    // Given a request's bytes, returns the bytes to send back before the connection closes.
    using Responder = std::function<std::string(const std::string& strRequest)>;
    using ScriptResponder = std::function<RawReply(const std::string& strRequest)>;

    explicit RawLoopbackServer(Responder responder);
    explicit RawLoopbackServer(ScriptResponder responder);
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
    enum class Wait { Ready, Timeout, Stopped };

    void Serve();
    std::string ReadRequest(int fd);
    // False when the connection must end with a reset.
    bool SendReply(int fd, const RawReply& reply);
    // False once the server is stopping or the client has gone.
    bool SendAll(int fd, const std::string& strBytes);
    // Waits the pause unless the server stops or the client leaves first; false then.
    bool Pause(int fd, std::chrono::milliseconds pause);
    void WaitUntilClientLeaves(int fd);
    // Waits for the events on fd, for the limit (-1: none) or until the server stops.
    Wait WaitFor(int fd, short events, int nTimeoutMs);

    ScriptResponder m_responder;
    int m_nListenFd = -1;
    int m_nStopFd = -1;  // readable once the server stops
    int m_nPort = 0;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::string> m_arrRequests;
    std::thread m_thread;
};

}  // namespace qvtest
