// Reads what the argument dump helper wrote into a FIFO, with a time limit.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace qvtest {

// A FIFO the helper writes to; read it after starting the helper.
class ArgDumpReader {
public:
    explicit ArgDumpReader(std::string path) : m_path(std::move(path)) {
        m_bMade = ::mkfifo(m_path.c_str(), 0600) == 0;
        // Opened before the helper starts, so its open for writing does not block.
        m_fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ArgDumpReader(const ArgDumpReader&) = delete;
    ArgDumpReader& operator=(const ArgDumpReader&) = delete;
    ~ArgDumpReader() {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool IsReady() const { return m_bMade && m_fd >= 0; }
    const std::string& Path() const { return m_path; }

    // The zero-terminated words, once the writer has closed; false after 10 s without it.
    bool ReadWords(std::vector<std::string>& words) {
        std::string data;
        bool bWriterSeen = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{m_fd, POLLIN, 0};
            const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  deadline - std::chrono::steady_clock::now())
                                                  .count());
            if (::poll(&p, 1, left > 0 ? left : 0) <= 0)
                break;
            char buffer[4096];
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n > 0) {
                data.append(buffer, static_cast<std::size_t>(n));
                bWriterSeen = true;
            } else if (n == 0 && (bWriterSeen || (p.revents & POLLHUP) != 0)) {
                words.clear();
                for (std::size_t start = 0; start < data.size();) {
                    const std::size_t end = data.find('\0', start);
                    words.push_back(data.substr(start, end - start));
                    start = end == std::string::npos ? data.size() : end + 1;
                }
                return true;
            }
        }
        return false;
    }

private:
    std::string m_path;
    bool m_bMade = false;
    int m_fd = -1;
};

}  // namespace qvtest
