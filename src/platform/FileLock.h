// An exclusive advisory lock on a file (flock), for starts of the program that must not run a
// step at the same time. The lock belongs to an open descriptor: it goes with its owner, and
// with the process however that ends, so no lock outlives its holder.
#pragma once

#include <chrono>
#include <string>

namespace qv::platform {

class FileLock {
public:
    // Opens strPath (made with mode 0600 when missing; the file stays) and takes its lock,
    // trying until the limit. Nothing is held when the file cannot be opened or another
    // holder kept the lock that long.
    FileLock(const std::string& strPath, std::chrono::milliseconds limit);
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    bool IsHeld() const { return m_bHeld; }

private:
    int m_fd = -1;
    bool m_bHeld = false;
};

}  // namespace qv::platform
