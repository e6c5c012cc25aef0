// Stream sockets of this machine at a path in the file system (AF_UNIX): how one start of the
// program finds the one already running.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace qv::platform {

// Owns one socket descriptor (close-on-exec); closed with the owner. Writes never raise
// SIGPIPE: a peer that has gone makes them fail.
class LocalSocket {
public:
    LocalSocket() = default;
    LocalSocket(LocalSocket&& other) noexcept;
    LocalSocket& operator=(LocalSocket&& other) noexcept;
    LocalSocket(const LocalSocket&) = delete;
    LocalSocket& operator=(const LocalSocket&) = delete;
    ~LocalSocket();

    // Listens at strPath, which must not exist (a file left there is the caller's to judge).
    // The socket is the owner's alone (mode 0600) and non-blocking; closed when it cannot be
    // made.
    static LocalSocket Listen(const std::string& strPath);
    // Connects to the socket at strPath (non-blocking), trying again while its queue is full,
    // until the limit; closed when nobody listens there.
    static LocalSocket Connect(const std::string& strPath, std::chrono::milliseconds limit);

    bool IsOpen() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }

    // A listening socket's next waiting connection (non-blocking); closed when none waits.
    LocalSocket Accept() const;
    // All the bytes, within the limit; false when the peer went or the limit passed.
    bool Send(std::string_view bytes, std::chrono::milliseconds limit) const;
    // Appends what is waiting now, without waiting; false once the peer has closed its end
    // (or the socket failed), true while more may come.
    bool ReadWaiting(std::string& strInto) const;
    // The bytes up to and with the first line feed, or what came before the peer closed its
    // end or the limit passed.
    std::string ReceiveLine(std::chrono::milliseconds limit) const;

private:
    explicit LocalSocket(int fd) : m_fd(fd) {}

    int m_fd = -1;
};

}  // namespace qv::platform
