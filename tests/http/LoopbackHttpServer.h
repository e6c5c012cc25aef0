// A cpp-httplib server on 127.0.0.1 with an ephemeral port, serving until the object goes.
#pragma once

#include <httplib.h>

#include <stdexcept>
#include <string>
#include <thread>

namespace qvtest {

class LoopbackHttpServer {
public:
    LoopbackHttpServer() {
        // One request per connection: the client keeps a handle per work item, and idle
        // kept-alive connections would tie up the server's threads.
        m_server.set_keep_alive_max_count(1);
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;
    ~LoopbackHttpServer() {
        if (m_thread.joinable()) {
            m_server.stop();
            m_thread.join();
        }
    }

    // Routes are added before Start.
    httplib::Server& Server() { return m_server; }

    // Returns once the server answers.
    void Start() {
        m_server.Get("/__ready", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("ready", "text/plain");
        });
        m_nPort = m_server.bind_to_any_port("127.0.0.1");
        if (m_nPort <= 0)
            throw std::runtime_error("bind");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        httplib::Client probe("127.0.0.1", m_nPort);
        probe.set_connection_timeout(5);
        if (!probe.Get("/__ready"))
            throw std::runtime_error("server did not start");
    }

    int Port() const { return m_nPort; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_nPort); }

private:
    httplib::Server m_server;
    int m_nPort = 0;
    std::thread m_thread;
};

}  // namespace qvtest
