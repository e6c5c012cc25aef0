// Listing a folder with getdents64, taking each entry's type from the listing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/FileStatus.h"
#include "platform/FolderHandle.h"

namespace qv::platform {

// Special: a named pipe, socket or device node.
enum class EntryType : unsigned char { Unknown, Folder, File, Link, Special };

// What Next gives: an entry, the end of the listing, or a read error (see GetError).
enum class ReadStatus : unsigned char { Entry, End, Error };

struct DirEntry {
    const char* name = nullptr;  // NUL-terminated, valid until the next call of Next
    std::size_t length = 0;
    EntryType type = EntryType::Unknown;
    std::uint64_t inode = 0;  // as the listing gives it; 0 once the listing is in memory

    // "." or "..": listed like any entry, but never a folder of its own to enter or copy.
    bool IsSelfOrParent() const {
        return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
    }
};

class DirReader {
public:
    // Bytes of listing read from the kernel at once.
    static constexpr std::size_t kBufferBytes = 32 * 1024;

    DirReader() = default;
    DirReader(const DirReader&) = delete;
    DirReader& operator=(const DirReader&) = delete;
    ~DirReader() = default;

    // Opens a folder by path, or by name inside an open parent. False with errno when it
    // cannot be listed.
    bool Open(const char* path, LinkRule rule = LinkRule::Follow);
    bool OpenAt(const DirReader& parent, const char* name, LinkRule rule = LinkRule::Follow);
    // Lists a folder opened elsewhere.
    void Attach(FolderHandle&& folder);
    // Gives the folder back (for opening names inside it) and forgets the listing.
    FolderHandle Detach();
    // Closes the folder and forgets its listing; the buffer stays for the next folder.
    void Close();
    // Closes and gives back all memory.
    void Release();

    // The next entry in the order the file system lists them, "." and ".." included.
    ReadStatus Next(DirEntry& entry);
    // The errno value of the read error Next reported.
    int GetError() const { return m_nError; }

    // Reads the rest of the listing into memory and closes the folder, so that a walk can
    // bound its open descriptors; Next goes on from memory. A read error is kept for the end.
    void Spill();
    // Gives a spilled reader a folder again, for the entries' types and for opening them.
    void Reattach(FolderHandle&& folder);
    // Drops the rest of the listing; Next reports a read error with nError.
    void Abandon(int nError);
    // Closes the folder of a reader that only holds it and lists nothing; Reattach reopens.
    void CloseFolderOnly() { m_folder.Close(); }

    bool IsFolderOpen() const { return m_folder.IsOpen(); }
    const FolderHandle& Folder() const { return m_folder; }
    bool GetIdentity(FileIdentity& identity) const { return m_folder.GetIdentity(identity); }

    // Whether the entry, followed if it is a link, is a folder; a dangling link is not.
    bool ResolvesToFolder(const DirEntry& entry) const;
    // The same, and for a link (also one the listing gives no type for) the folder's identity
    // (looked up for the answer anyway); a folder is not a link, and one the listing names as
    // a folder is not looked at.
    bool ResolvesToFolder(const DirEntry& entry, bool& bLookedUp, FileIdentity& target) const;
    // The entry's own type, a link not followed; Unknown when it cannot be looked at.
    EntryType KindOf(const DirEntry& entry) const;

private:
    bool Fill();
    ReadStatus NextSpilled(DirEntry& entry);
    void Finish(ReadStatus status, int nError);

    FolderHandle m_folder;
    std::unique_ptr<char[]> m_pBuffer;
    std::size_t m_nPos = 0;
    std::size_t m_nEnd = 0;
    bool m_bDone = true;
    ReadStatus m_final = ReadStatus::End;
    int m_nError = 0;
    // Spilled entries: type, name length, name and its NUL, one after another.
    std::vector<char> m_spill;
    std::size_t m_nSpillPos = 0;
    bool m_bSpilled = false;
};

}  // namespace qv::platform
