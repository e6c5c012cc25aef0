// The floor of the read-ahead benchmark: the fastest walk this machine allows, in no order.
// Threads share one stack of folders; each opens a folder against its parent's descriptor,
// reads it with getdents64, recurses by d_type and stores nothing but the folders still to read.
// Usage: qvbench-floor [-j N] PATH TEXT prints the number of names that contain TEXT;
// qvbench-floor [-j N] --print PATH writes the path of every entry that is not a folder, one
// a line, as qvtrawlix-find --name "" does (in another order).
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/DirReader.h"

namespace {

constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;
constexpr std::size_t kBuffer = qv::platform::DirReader::kBufferBytes;
constexpr std::size_t kOutputChunk = 1 << 16;

// A folder's descriptor, open while subfolders still have to be opened against it.
struct OpenFolder {
    explicit OpenFolder(int nFd) : fd(nFd) {}
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder() { ::close(fd); }
    int fd;
};

struct Folder {
    std::shared_ptr<OpenFolder> parent;
    std::string name;
    std::string path;  // kept only when the paths are printed
};

class FloorWalk {
public:
    FloorWalk(const char* text, bool bPrint) : m_text(text), m_bPrint(bPrint) {}

    long Run(const char* root, unsigned nThreads) {
        const int fd = ::open(root, kFlags);
        if (fd < 0) {
            std::perror(root);
            return -1;
        }
        m_pRoot = std::make_shared<OpenFolder>(fd);
        m_stack.push_back({nullptr, {}, root});
        m_nPending = 1;
        std::vector<std::thread> threads;
        for (unsigned i = 0; i < nThreads; ++i)
            threads.emplace_back([this] { Work(); });
        for (std::thread& t : threads)
            t.join();
        return m_nHits.load();
    }

private:
    void Work() {
        std::unique_ptr<char[]> buffer(new char[kBuffer]);
        std::string out;
        std::vector<Folder> found;
        long nHits = 0;
        for (Folder folder; Pop(folder);) {
            std::shared_ptr<OpenFolder> self;
            if (!folder.parent) {
                self = std::move(m_pRoot);
            } else {
                const int fd = ::openat(folder.parent->fd, folder.name.c_str(), kFlags);
                folder.parent.reset();
                if (fd >= 0)
                    self = std::make_shared<OpenFolder>(fd);
            }
            if (self)
                nHits += Read(self, folder.path, buffer.get(), out, found);
            self.reset();
            Push(found);
            Done();
        }
        m_nHits.fetch_add(nHits);
        Flush(out);
    }

    long Read(const std::shared_ptr<OpenFolder>& self, const std::string& path, char* buffer,
              std::string& out, std::vector<Folder>& found) {
        long nHits = 0;
        for (;;) {
            const long n = ::syscall(SYS_getdents64, self->fd, buffer, kBuffer);
            if (n <= 0)
                return nHits;
            for (long at = 0; at < n;) {
                const auto* d = reinterpret_cast<const dirent64*>(buffer + at);
                at += d->d_reclen;
                const char* name = d->d_name;
                if (d->d_type == DT_DIR) {
                    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                        continue;
                    found.push_back({self, name, m_bPrint ? path + "/" + name : std::string()});
                } else if (m_bPrint) {
                    out.append(path).push_back('/');
                    out.append(name).push_back('\n');
                    if (out.size() >= kOutputChunk)
                        Flush(out);
                } else if (std::strstr(name, m_text) != nullptr) {
                    ++nHits;
                }
            }
        }
    }

    bool Pop(Folder& folder) {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [&] { return !m_stack.empty() || m_nPending == 0; });
        if (m_stack.empty())
            return false;
        folder = std::move(m_stack.back());
        m_stack.pop_back();
        return true;
    }

    void Push(std::vector<Folder>& found) {
        if (found.empty())
            return;
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            m_nPending += found.size();
            for (Folder& f : found)
                m_stack.push_back(std::move(f));
        }
        const bool bOne = found.size() == 1;
        found.clear();
        bOne ? m_changed.notify_one() : m_changed.notify_all();
    }

    void Done() {
        bool bLast = false;
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            bLast = --m_nPending == 0;
        }
        if (bLast)
            m_changed.notify_all();
    }

    void Flush(std::string& out) {
        if (out.empty())
            return;
        const std::lock_guard<std::mutex> guard(m_outLock);
        for (std::size_t at = 0; at < out.size();) {
            const ssize_t n = ::write(STDOUT_FILENO, out.data() + at, out.size() - at);
            if (n <= 0)
                break;
            at += static_cast<std::size_t>(n);
        }
        out.clear();
    }

    const char* m_text;
    bool m_bPrint;
    std::shared_ptr<OpenFolder> m_pRoot;  // taken by the thread that lists it
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Folder> m_stack;
    std::size_t m_nPending = 0;
    std::atomic<long> m_nHits{0};
    std::mutex m_outLock;
};

}  // namespace

int main(int argc, char** argv) {
    unsigned nThreads = 8;
    bool bPrint = false;
    int i = 1;
    for (; i < argc; ++i) {
        if (std::strcmp(argv[i], "-j") == 0 && i + 1 < argc)
            nThreads = static_cast<unsigned>(std::stoul(argv[++i]));
        else if (std::strcmp(argv[i], "--print") == 0)
            bPrint = true;
        else
            break;
    }
    if (argc - i != (bPrint ? 1 : 2) || nThreads == 0) {
        std::fprintf(stderr, "usage: qvbench-floor [-j N] PATH TEXT | [-j N] --print PATH\n");
        return 2;
    }
    // The folders waiting hold their parents open; a wide tree needs more than the default.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    FloorWalk walk(bPrint ? "" : argv[i + 1], bPrint);
    const long nHits = walk.Run(argv[i], nThreads);
    if (nHits < 0)
        return 2;
    if (!bPrint)
        std::printf("%ld\n", nHits);
    return 0;
}
