// Another process's hand in a test: two entries of one folder exchanged again and again with
// renameat2(RENAME_EXCHANGE), on a thread of its own, for as long as the object lives.
#pragma once

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <latch>
#include <string>
#include <thread>

namespace qvtest {

class ExchangeLoop {
public:
    // Returns once the thread runs; IsReady is false when the folder could not be opened.
    ExchangeLoop(const std::string& folder, std::string a, std::string b)
        : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
          m_a(std::move(a)),
          m_b(std::move(b)) {
        if (m_fd < 0)
            return;
        std::latch started(1);
        m_thread = std::thread([this, &started] {
            started.count_down();
            while (!m_bDone.load())
                ::renameat2(m_fd, m_a.c_str(), m_fd, m_b.c_str(), RENAME_EXCHANGE);
        });
        started.wait();
    }
    ExchangeLoop(const ExchangeLoop&) = delete;
    ExchangeLoop& operator=(const ExchangeLoop&) = delete;
    ~ExchangeLoop() {
        m_bDone = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool IsReady() const { return m_fd >= 0; }

private:
    int m_fd;
    std::string m_a;
    std::string m_b;
    std::atomic<bool> m_bDone{false};
    std::thread m_thread;
};

}  // namespace qvtest
