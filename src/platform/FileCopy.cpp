/*
 * Copies files, links and special nodes by building the new entry under a temporary name in the
 * target's folder and renaming it over the target. The public functions open or inspect the source
 * first, then hand over to CopyOpenFile or MakeInPlace. Both consult CheckTarget before anything
 * is made, let MakeBeside find a free name and finish in PlaceOver. Results travel as one int,
 * where 0 is success and other values are an errno or a kCopy refusal.
 */
#include "platform/FileCopy.h"

#include "platform/SafeWrite.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

namespace qv::platform {
namespace {

// O_NONBLOCK keeps the open of a named pipe from waiting for a writer; CopyOpenFile then turns
// away what is not a regular file. O_NOCTTY stops a terminal from becoming the controlling one.
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// Owns one descriptor, with -1 for none, and closes it on every way out of a function.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int Get() const { return m_fd; }
    void Reset(int fd) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Reports the close error that the destructor would drop. The member is cleared first, so the
    // same number is not closed again after it may have been reused elsewhere.
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Bytes copied between two questions to the control: small enough that a copy hears a stop
// within a frame or two on a fast disk, large enough that the calls cost nothing.
constexpr std::size_t kChunkBytes = 4u << 20;

FileIdentity IdentityOf(const struct stat& st) {
    return FileIdentity{st.st_dev, st.st_ino};
}

// 0, an errno value, or kCopyStopped.
int CopyContent(int in, int out, off_t size, CopyControl& control) {
    const auto total = static_cast<std::uint64_t>(size);
    std::uint64_t done = 0;
    while (done < total) {
        // If each call copies all it is asked for, a 10 MiB file goes as 4, 4 and 2 MiB, and the
        // control is asked after 4 and 8 but not at the end.
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(total - done, kChunkBytes));
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, want, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // End of input and errors both lead to the loop below. The null offsets made the calls
        // advance both file positions, so it carries on exactly where this one stopped.
        if (n <= 0)
            break;
        done += static_cast<std::uint64_t>(n);
        if (done < total && !control.GoOn(done, total))
            return kCopyStopped;
    }
    // Files that grew, pseudo files that report size 0, and file systems without
    // copy_file_range end with a plain read and write loop.
    std::vector<char> buffer(1 << 16);
    std::uint64_t sinceAsked = 0;
    // Also runs after a complete copy, where the first read returns 0 and ends it.
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        // A zero errno is turned into EIO, since returning 0 would report success.
        if (!WriteAll(out, std::string_view(buffer.data(), static_cast<std::size_t>(n))))
            return errno != 0 ? errno : EIO;
        done += static_cast<std::uint64_t>(n);
        sinceAsked += static_cast<std::uint64_t>(n);
        if (sinceAsked >= kChunkBytes) {
            sinceAsked = 0;
            // A file that outgrew its first size reports done as the total, so progress does not
            // pass the whole.
            if (!control.GoOn(done, std::max(done, total)))
                return kCopyStopped;
        }
    }
}

// Replaces the trailing X of the pattern with random letters and digits; attempt varies the
// name when the random source is not ready yet.
void FillPattern(std::string& pattern, int attempt) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[16] = {};
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) < 0) {
        // Mixing in the attempt gives a retry in the same process another name. The seed supplies
        // only four different bytes, so i * 37 sets the later groups apart.
        const auto seed = static_cast<unsigned>(::getpid()) * 2654435761u +
                          static_cast<unsigned>(attempt) * 40503u;
        for (std::size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>((seed >> (i % 4 * 8)) + i * 37u);
    }
    std::size_t i = 0;
    // A byte of 200 gives 200 % 62 = 14, the letter 'o'. The subtraction leaves out the
    // terminating null, and more than 16 X reuse the bytes.
    for (auto it = pattern.rbegin(); it != pattern.rend() && *it == 'X'; ++it, ++i)
        *it = kLetters[bytes[i % sizeof bytes] % (sizeof kLetters - 1)];
}

// Makes a new entry under a free temporary name beside name; make(temp) returns false with
// errno, EEXIST asking for another name.
template <typename Make>
bool MakeBeside(const char* name, std::string& temp, Make&& make) {
    // The pattern is rebuilt each round because FillPattern has overwritten its X. After 64 taken
    // names errno is still EEXIST.
    for (int attempt = 0; attempt < 64; ++attempt) {
        temp = TempPatternBeside(name, "qvcopy");
        FillPattern(temp, attempt);
        if (make(temp.c_str()))
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Moves the whole temporary entry over name, or removes it; 0 or an errno value. The entry
// placed is reported with the identity it had as the temporary.
int PlaceOver(int folder, const std::string& temp, const char* name, const FileIdentity& source,
              CopyControl& control) {
    struct stat made {};
    // Read before the rename, while the name is still the temporary one; afterwards another
    // process could have replaced the entry at name. If this fails, the move goes on and only the
    // report is skipped.
    const bool bKnown = ::fstatat(folder, temp.c_str(), &made, AT_SYMLINK_NOFOLLOW) == 0;
    if (::renameat(folder, temp.c_str(), folder, name) != 0) {
        // Saved first because the unlink may change errno.
        const int error = errno;
        ::unlinkat(folder, temp.c_str(), 0);
        return error;
    }
    if (bKnown)
        control.OnPlaced(source, IdentityOf(made));
    return 0;
}

// Drops the temporary and hands nResult back unchanged, whatever the unlink does to errno.
int Removed(int folder, const std::string& temp, int nResult) {
    ::unlinkat(folder, temp.c_str(), 0);
    return nResult;
}

int CopyOpenFile(int in, int folder, const char* name, CopyControl& control) {
    struct stat from {};
    if (::fstat(in, &from) != 0)
        return errno;
    // The type comes from the open descriptor, so it describes the very file that will be read,
    // even if its name has changed hands.
    if (!S_ISREG(from.st_mode))
        return S_ISDIR(from.st_mode) ? EISDIR : EINVAL;
    // Comes before the temporary is made, so a refusal has nothing to clean up.
    if (const int nCheck = CheckTarget(folder, name, IdentityOf(from), control); nCheck != 0)
        return nCheck;
    std::string temp;
    Descriptor out;
    if (!MakeBeside(name, temp, [&](const char* t) {
            // O_EXCL makes a taken name fail with EEXIST, which MakeBeside answers with another.
            // Mode 0600 keeps the unfinished copy private.
            out.Reset(::openat(folder, t, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            return out.Get() >= 0;
        })) {
        return errno != 0 ? errno : EIO;
    }
    int nResult = CopyContent(in, out.Get(), from.st_size, control);
    // Must follow the content, as later writes would move the modification time again.
    if (nResult == 0)
        nResult = KeepModeAndTimes(control, out.Get(), from);
    // Some file systems report a failed write only at close, so this has to succeed before the
    // rename. An earlier error takes precedence.
    if (!out.Close() && nResult == 0)
        nResult = errno != 0 ? errno : EIO;
    if (nResult != 0)
        return Removed(folder, temp, nResult);
    return PlaceOver(folder, temp, name, IdentityOf(from), control);
}

bool ReadLinkAt(int folder, const char* name, std::string& text) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlinkat(folder, name, buffer.data(), buffer.size());
        if (n < 0)
            return false;
        // readlinkat cuts long text without an error, so a full buffer may be incomplete: a
        // 256-byte target fills the first one and is read again with 512.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            text.assign(buffer.data(), static_cast<std::size_t>(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Makes a new entry beside toName with make and puts it in toName's place, for a source of
// status from that may replace what is there.
template <typename Make>
int MakeInPlace(int folder, const char* toName, const struct stat& from, CopyControl& control,
                Make&& make) {
    if (const int nCheck = CheckTarget(folder, toName, IdentityOf(from), control); nCheck != 0)
        return nCheck;
    std::string temp;
    if (!MakeBeside(toName, temp, make))
        return errno != 0 ? errno : EIO;
    return PlaceOver(folder, temp, toName, IdentityOf(from), control);
}

}  // namespace

bool CopyFileReplacing(const char* source, const char* target) {
    const int nResult = CopyFileTo(source, target, nullptr);
    errno = CopyResultErrno(nResult);
    return nResult == 0;
}

int CopyFileTo(const char* source, const char* target, CopyControl* pControl) {
    if (source == nullptr || target == nullptr)
        return EINVAL;
    Descriptor in(::open(source, kReadFlags));
    if (in.Get() < 0)
        return errno;
    const std::string path(target);
    const std::size_t slash = path.rfind('/');
    // "a/b" splits into "a/" and "b", "/b" into "/" and "b", and a bare "b" gets the folder ".".
    // "a/" leaves no name and is refused as a folder.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    FolderHandle into;
    if (name.empty())
        return EISDIR;
    if (!into.Open(folder.c_str(), LinkRule::Follow))
        return errno;
    CopyControl plain;
    return CopyOpenFile(in.Get(), into.Descriptor(), name.c_str(),
                        pControl != nullptr ? *pControl : plain);
}

int CopyFileAt(const FolderHandle& fromFolder, const char* fromName, const FolderHandle& toFolder,
               const char* toName, CopyControl* pControl) {
    // With O_NOFOLLOW a link under this name fails to open instead of leading to its target.
    Descriptor in(::openat(fromFolder.Descriptor(), fromName, kReadFlags | O_NOFOLLOW));
    if (in.Get() < 0)
        return errno;
    CopyControl plain;
    return CopyOpenFile(in.Get(), toFolder.Descriptor(), toName,
                        pControl != nullptr ? *pControl : plain);
}

int CopyLinkAt(const FolderHandle& fromFolder, const char* fromName, const FolderHandle& toFolder,
               const char* toName, CopyControl* pControl) {
    struct stat from {};
    std::string text;
    // For an entry that is not a link, readlinkat fails and its errno is returned.
    if (::fstatat(fromFolder.Descriptor(), fromName, &from, AT_SYMLINK_NOFOLLOW) != 0 ||
        !ReadLinkAt(fromFolder.Descriptor(), fromName, text)) {
        return errno;
    }
    const int folder = toFolder.Descriptor();
    CopyControl plain;
    return MakeInPlace(folder, toName, from, pControl != nullptr ? *pControl : plain,
                       [&](const char* t) { return ::symlinkat(text.c_str(), folder, t) == 0; });
}

int CopySpecialAt(const FolderHandle& fromFolder, const char* fromName,
                  const FolderHandle& toFolder, const char* toName, CopyControl* pControl) {
    struct stat st {};
    if (::fstatat(fromFolder.Descriptor(), fromName, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    // Without this test mknodat would accept a regular file's mode and make an empty file.
    if (!S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode) && !S_ISCHR(st.st_mode) &&
        !S_ISBLK(st.st_mode)) {
        return EINVAL;
    }
    const int folder = toFolder.Descriptor();
    const mode_t mode = st.st_mode & (S_IFMT | 07777);
    CopyControl plain;
    return MakeInPlace(folder, toName, st, pControl != nullptr ? *pControl : plain,
                       [&](const char* t) { return ::mknodat(folder, t, mode, st.st_rdev) == 0; });
}

}  // namespace qv::platform
