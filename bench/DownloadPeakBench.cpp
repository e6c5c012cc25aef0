// Peak resident size of one large download through QvHttpClient, against the bound
// 1.5 x size + 64 MiB; with --file the download goes into an unnamed file, as the installer
// does, against 64 MiB whatever the size. The server runs in a forked child so that only the
// client is measured.
//   qvbench-download-peak [--mib N] [--chunked] [--file]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>

#include "http/QvHttpClient.h"
#include "platform/UnnamedFile.h"

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

struct Options {
    std::size_t nMiB = 256;
    bool bChunked = false;
    bool bFile = false;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--mib" && i + 1 < argc) {
            options.nMiB = std::strtoul(argv[++i], nullptr, 10);
        } else if (arg == "--chunked") {
            options.bChunked = true;
        } else if (arg == "--file") {
            options.bFile = true;
        } else {
            std::fprintf(stderr, "usage: %s [--mib N] [--chunked] [--file]\n", argv[0]);
            std::exit(2);
        }
    }
    return options;
}

// Peak resident size of this process in bytes.
std::size_t PeakResident() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // VmHWM is the kernel's high-water mark, so it can be read after the download is over and
        // still shows the peak. The number is in kB: "VmHWM: 5120 kB" gives 5120 * 1024 = 5242880
        // bytes.
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtoul(line.c_str() + 6, nullptr, 10) * 1024;
    }
    return 0;
}

bool SendAll(int fd, const char* pData, std::size_t n) {
    while (n > 0) {
        // send may take only part of the data, so the loop moves on by what was taken.
        // MSG_NOSIGNAL turns a connection closed by the client into an error return instead of a
        // SIGPIPE that would end the process.
        const ssize_t nSent = ::send(fd, pData, n, MSG_NOSIGNAL);
        if (nSent <= 0)
            return false;
        pData += nSent;
        n -= static_cast<std::size_t>(nSent);
    }
    return true;
}

// Serves one request with a body of the given size, generated piece by piece.
void ServeOnce(int nListenFd, const Options& options) {
    const int fd = ::accept(nListenFd, nullptr, nullptr);
    if (fd < 0)
        return;
    char request[4096];
    (void)::recv(fd, request, sizeof(request), 0);
    const std::size_t nTotal = options.nMiB * kMiB;
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
    head += options.bChunked ? "Transfer-Encoding: chunked\r\n"
                             : "Content-Length: " + std::to_string(nTotal) + "\r\n";
    head += "Connection: close\r\n\r\n";
    // The body is this one 64 KiB piece sent again and again. One MiB is exactly 16 pieces, so
    // whole pieces always add up to nTotal and match the Content-Length.
    std::string piece(64 * 1024, '\0');
    for (std::size_t i = 0; i < piece.size(); ++i)
        piece[i] = static_cast<char>('A' + i % 26);
    bool bOk = SendAll(fd, head.data(), head.size());
    for (std::size_t nSent = 0; bOk && nSent < nTotal; nSent += piece.size()) {
        if (options.bChunked) {
            char size[32];
            // A chunk is its size in hexadecimal, a line end, the data and another line end; 65536
            // bytes are announced as 10000.
            const int n = std::snprintf(size, sizeof(size), "%zx\r\n", piece.size());
            bOk = SendAll(fd, size, static_cast<std::size_t>(n));
        }
        bOk = bOk && SendAll(fd, piece.data(), piece.size());
        if (options.bChunked)
            bOk = bOk && SendAll(fd, "\r\n", 2);
    }
    // The chunk of size 0 ends the body; after a failed send it is left out, so a body cut short
    // does not look complete.
    if (bOk && options.bChunked)
        SendAll(fd, "0\r\n\r\n", 5);
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

int ListenOnLoopback(int& nPort) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    // The port in addr is 0, so bind picks a free one and getsockname reads it back into addr.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || ::listen(fd, 1) != 0)
        return -1;
    nPort = ntohs(addr.sin_port);
    return fd;
}

// Carries the result of the download from the client's callback to main, which waits on cv until
// bDone is set. The callback fills the fields under the mutex.
struct Outcome {
    std::mutex mutex;
    std::condition_variable cv;
    bool bDone = false;
    bool bFile = false;
    std::size_t nBytes = 0;
    unsigned long long nSum = 0;

    static void Callback(void* pUserData, int, int nDataType, const char16_t*, int, int nProgress,
                         const unsigned char*, int, const void* pRecvData, int nRecvLen) {
        // Calls with a progress other than 0 are passed over; one with 0 delivers the result and
        // ends main's wait.
        if (nProgress != 0)
            return;
        auto* pSelf = static_cast<Outcome*>(pUserData);
        unsigned long long nSum = 0;
        // A download into a file hands over its length only.
        const auto* pBytes = static_cast<const unsigned char*>(pRecvData);
        for (int i = 0; pBytes != nullptr && i < nRecvLen; ++i)
            nSum += pBytes[i];
        std::lock_guard<std::mutex> lock(pSelf->mutex);
        pSelf->bFile = nDataType == 3 && nRecvLen > 1000;
        pSelf->nBytes = static_cast<std::size_t>(nRecvLen);
        pSelf->nSum = nSum;
        pSelf->bDone = true;
        pSelf->cv.notify_all();
    }
};

// The download as the installer takes it: into an unnamed file of the temporary folder.
class FileSink final : public IQvHttpDownloadSink {
public:
    FileSink() : m_file(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") {}
    // Whatever an earlier body left in the file is cut off, so Size() counts the bytes of the
    // latest one.
    bool BeginBody() override { return m_file.Truncate(0); }
    bool AppendBody(const unsigned char* pData, std::size_t nLen) override {
        for (std::size_t i = 0; i < nLen; ++i)
            m_nSum += pData[i];
        return m_file.Append(pData, nLen);
    }
    std::uint64_t Size() const { return m_file.Size(); }
    unsigned long long Sum() const { return m_nSum; }

private:
    qv::platform::UnnamedFile m_file;
    unsigned long long m_nSum = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    int nPort = 0;
    const int nListenFd = ListenOnLoopback(nPort);
    if (nListenFd < 0) {
        std::perror("listen");
        return 1;
    }
    // The socket is already listening, so a client that connects before the child reaches accept
    // waits in the queue. The fork comes before the QvHttpClient exists, so the child holds no
    // part of it.
    const pid_t server = ::fork();
    if (server == 0) {
        ServeOnce(nListenFd, options);
        ::_exit(0);
    }
    ::close(nListenFd);

    const std::size_t nBefore = PeakResident();
    const auto start = std::chrono::steady_clock::now();
    QvHttpClient client;
    // One MiB above the body, 257 for the default 256, so the limit leaves room for the whole
    // download.
    if (!client.SetDownloadLimitMb(static_cast<int>(options.nMiB) + 1))
        return 1;
    const std::string strBase = "http://127.0.0.1:" + std::to_string(nPort);
    client.AddSession(3, QvString(strBase.c_str(), -1));
    QvArray<QvString> arrPaths;
    arrPaths.Add(QvString(u"Setup 1.0.exe"));
    Outcome outcome;
    FileSink sink;
    client.GetFileDownload(3, arrPaths, QvString(u""), QvString(u""), &Outcome::Callback, &outcome,
                           options.bFile ? &sink : nullptr);
    {
        std::unique_lock<std::mutex> lock(outcome.mutex);
        // The predicate covers a callback that has run before main gets here: bDone is then true,
        // and there is no wait for a notification that has already gone.
        outcome.cv.wait(lock, [&] { return outcome.bDone; });
    }
    const double dSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::size_t nPeak = PeakResident();
    // A failed download may never have reached the server, which would wait for ever.
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);

    const std::size_t nSize = options.nMiB * kMiB;
    // With the default 256 MiB the bound is 256 + 128 + 64 = 448 MiB in memory and 64 MiB into a
    // file.
    const std::size_t nBound = options.bFile ? 64 * kMiB : nSize + nSize / 2 + 64 * kMiB;
    // The peak counts only for a complete download, since one cut short could stay under the bound
    // easily. Into a file, the length reported to the callback and the bytes that reached the sink
    // must both match.
    const bool bReceived = options.bFile
                               ? outcome.bDone && outcome.nBytes == nSize && sink.Size() == nSize
                               : outcome.bFile && outcome.nBytes == nSize;
    const bool bOk = bReceived && nPeak <= nBound;
    std::printf(
        "download %zu MiB (%s, %s): received %zu bytes in %.2f s; peak resident %.1f MiB "
        "(%.1f MiB before); bound %.1f MiB: %s\n",
        options.nMiB, options.bChunked ? "chunked" : "Content-Length",
        options.bFile ? "into a file" : "in memory", outcome.nBytes, dSeconds,
        static_cast<double>(nPeak) / kMiB, static_cast<double>(nBefore) / kMiB,
        static_cast<double>(nBound) / kMiB, bOk ? "within" : "EXCEEDED");
    return bOk ? 0 : 1;
}
