/*
 * Lists a folder by reading batches of kernel records into a buffer and handing them out one by
 * one. Next calls Fill when the buffer is used up, and Finish records how the listing ended, so
 * later calls of Next repeat that result. Spill moves the remaining entries into memory and gives
 * up the descriptor, after which Next reads from there. Looking up types or opening names inside
 * the folder then needs Reattach first, because both work through the folder's descriptor.
 */
#include "platform/DirReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <utility>

namespace qv::platform {
namespace {

EntryType TypeOf(unsigned char dtype) {
    switch (dtype) {
        case DT_DIR:
            return EntryType::Folder;
        case DT_REG:
            return EntryType::File;
        case DT_LNK:
            return EntryType::Link;
        // Some file systems give no type in the listing; Unknown tells KindOf and ResolvesToFolder
        // to ask for the status instead.
        case DT_UNKNOWN:
            return EntryType::Unknown;
        default:
            return EntryType::Special;
    }
}

EntryType TypeOfMode(mode_t mode) {
    if (S_ISDIR(mode))
        return EntryType::Folder;
    if (S_ISREG(mode))
        return EntryType::File;
    if (S_ISLNK(mode))
        return EntryType::Link;
    return EntryType::Special;
}

}  // namespace

bool DirReader::Open(const char* path, LinkRule rule) {
    Close();
    FolderHandle folder;
    // On failure the reader stays closed as Close left it, so Next gives End and not Error.
    if (!folder.Open(path, rule))
        return false;
    Attach(std::move(folder));
    return true;
}

bool DirReader::OpenAt(const DirReader& parent, const char* name, LinkRule rule) {
    // This closes the reader's own folder before parent is used, so parent must be a different
    // reader.
    Close();
    FolderHandle folder;
    if (!folder.OpenAt(parent.m_folder, name, rule))
        return false;
    Attach(std::move(folder));
    return true;
}

void DirReader::Attach(FolderHandle&& folder) {
    Close();
    m_folder = std::move(folder);
    m_bDone = !m_folder.IsOpen();
    // A handle that is not open makes the first Next report Error with EBADF; for an open one
    // m_final is just a start value until Finish sets it.
    m_final = m_bDone ? ReadStatus::Error : ReadStatus::End;
    m_nError = m_bDone ? EBADF : 0;
}

FolderHandle DirReader::Detach() {
    // The handle is moved out before Close, which would otherwise close the folder being given
    // back.
    FolderHandle folder = std::move(m_folder);
    Close();
    return folder;
}

void DirReader::Close() {
    m_folder.Close();
    m_nPos = m_nEnd = 0;
    m_bDone = true;
    m_final = ReadStatus::End;
    m_nError = 0;
    // Swapping with an empty vector frees the memory, where clear would keep the capacity.
    std::vector<char>().swap(m_spill);
    m_nSpillPos = 0;
    m_bSpilled = false;
}

void DirReader::Release() {
    Close();
    m_pBuffer.reset();
}

void DirReader::Finish(ReadStatus status, int nError) {
    m_bDone = true;
    m_final = status;
    m_nError = nError;
}

bool DirReader::Fill() {
    // Left uninitialised: the kernel writes what is read.
    if (!m_pBuffer)
        m_pBuffer.reset(new char[kBufferBytes]);
    for (;;) {
        const ssize_t n = ::getdents64(m_folder.Descriptor(), m_pBuffer.get(), kBufferBytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            Finish(ReadStatus::Error, errno);
            return false;
        }
        if (n == 0) {
            Finish(ReadStatus::End, 0);
            return false;
        }
        m_nPos = 0;
        m_nEnd = static_cast<std::size_t>(n);
        return true;
    }
}

ReadStatus DirReader::Next(DirEntry& entry) {
    if (m_bSpilled)
        return NextSpilled(entry);
    if (m_bDone || (m_nPos >= m_nEnd && !Fill()))
        return m_final;
    const auto* d = reinterpret_cast<const dirent64*>(m_pBuffer.get() + m_nPos);
    // Records differ in length, so the step to the next one comes from the record itself.
    m_nPos += d->d_reclen;
    entry.name = d->d_name;
    entry.length = std::strlen(d->d_name);
    entry.type = TypeOf(d->d_type);
    entry.inode = d->d_ino;
    return ReadStatus::Entry;
}

ReadStatus DirReader::NextSpilled(DirEntry& entry) {
    if (m_nSpillPos >= m_spill.size())
        return m_final;
    const char* record = m_spill.data() + m_nSpillPos;
    entry.type = static_cast<EntryType>(record[0]);
    // The length was stored in one byte; without the cast through unsigned char, a name of 200
    // bytes could read back as a negative number.
    entry.length = static_cast<unsigned char>(record[1]);
    entry.name = record + 2;
    entry.inode = 0;
    // Type and length bytes, the name and its NUL: "src" takes 2 + 3 + 1 = 6 bytes.
    m_nSpillPos += 2 + entry.length + 1;
    return ReadStatus::Entry;
}

void DirReader::Spill() {
    // The entries are already in memory, so only a folder given back by Reattach is left to close.
    if (m_bSpilled) {
        m_folder.Close();
        return;
    }
    std::vector<char> rest;
    DirEntry entry;
    // Next must still read from the kernel here, which is why m_bSpilled is set only after the
    // loop. The loop's end also leaves m_final and m_nError set, and NextSpilled returns that
    // result once the stored entries run out.
    while (Next(entry) == ReadStatus::Entry) {
        rest.push_back(static_cast<char>(entry.type));
        rest.push_back(static_cast<char>(static_cast<unsigned char>(entry.length)));
        rest.insert(rest.end(), entry.name, entry.name + entry.length + 1);
    }
    m_spill = std::move(rest);
    m_nSpillPos = 0;
    m_bSpilled = true;
    m_folder.Close();
    m_pBuffer.reset();
    m_nPos = m_nEnd = 0;
}

void DirReader::Reattach(FolderHandle&& folder) {
    // The spilled entries and the position among them stay, so Next goes on where it was.
    m_folder = std::move(folder);
}

void DirReader::Abandon(int nError) {
    m_folder.Close();
    m_spill.clear();
    m_nSpillPos = 0;
    // Marked as spilled with nothing stored, the reader goes straight to m_final, which Finish
    // sets to Error.
    m_bSpilled = true;
    Finish(ReadStatus::Error, nError);
}

bool DirReader::ResolvesToFolder(const DirEntry& entry) const {
    bool bLookedUp = false;
    FileIdentity target;
    return ResolvesToFolder(entry, bLookedUp, target);
}

bool DirReader::ResolvesToFolder(const DirEntry& entry, bool& bLookedUp,
                                 FileIdentity& target) const {
    bLookedUp = false;
    if (entry.type == EntryType::Folder)
        return true;
    if (entry.type == EntryType::File || entry.type == EntryType::Special)
        return false;
    struct stat st {};
    // An entry of unknown type is looked at as it is first: a folder, or a link to follow.
    if (entry.type == EntryType::Unknown &&
        (::fstatat(m_folder.Descriptor(), entry.name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
         !S_ISLNK(st.st_mode)))
        return S_ISDIR(st.st_mode);
    // Only links get this far, and this look follows them.
    if (::fstatat(m_folder.Descriptor(), entry.name, &st, 0) != 0 || !S_ISDIR(st.st_mode))
        return false;
    bLookedUp = true;
    target.device = st.st_dev;
    target.inode = st.st_ino;
    return true;
}

EntryType DirReader::KindOf(const DirEntry& entry) const {
    if (entry.type != EntryType::Unknown)
        return entry.type;
    struct stat st {};
    if (::fstatat(m_folder.Descriptor(), entry.name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return EntryType::Unknown;
    return TypeOfMode(st.st_mode);
}

}  // namespace qv::platform
