// Listing a folder with openat and getdents64, taking each entry's type from the listing.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/FileStatus.h"

namespace qv::platform {

enum class EntryType : unsigned char { Unknown, Folder, File, Link };

struct DirEntry {
    const char* name = nullptr;  // NUL-terminated, valid until the next call of Next
    std::size_t length = 0;
    EntryType type = EntryType::Unknown;
};

class DirReader {
public:
    DirReader() = default;
    DirReader(const DirReader&) = delete;
    DirReader& operator=(const DirReader&) = delete;
    ~DirReader() { Close(); }

    // Opens a folder by path, or by name inside an open parent (which spares the kernel the
    // walk down the whole path). Links are followed. False when it cannot be listed.
    bool Open(const char* path);
    bool OpenAt(const DirReader& parent, const char* name);
    void Close();

    // The next entry in the order the file system lists them, "." and ".." included.
    // False at the end or on a read error.
    bool Next(DirEntry& entry);

    // Whether the entry, followed if it is a link, is a folder; a dangling link is not.
    bool ResolvesToFolder(const DirEntry& entry) const;
    // Whether the entry itself is a folder; a link never is.
    bool IsRealFolder(const DirEntry& entry) const;

    bool GetIdentity(FileIdentity& identity) const;

private:
    bool Attach(int fd);
    bool Fill();

    int m_fd = -1;
    std::unique_ptr<char[]> m_pBuffer;
    std::size_t m_nPos = 0;
    std::size_t m_nEnd = 0;
    bool m_bDone = false;
};

}  // namespace qv::platform
