// A file without a name in its folder until it is given one (O_TMPFILE): a download nobody
// can open, replace or run before it has been checked, and that vanishes when it is not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qv::platform {

class UnnamedFile {
public:
    // Opens the file in folder, readable and writable by its owner only. Where the file system
    // has no unnamed files, a hidden name of its own stands in, removed with the object unless
    // the file was given a name. IsOpen is false on failure.
    explicit UnnamedFile(std::string folder);
    UnnamedFile(const UnnamedFile&) = delete;
    UnnamedFile& operator=(const UnnamedFile&) = delete;
    ~UnnamedFile();

    bool IsOpen() const { return m_fd >= 0; }
    // Adds the bytes at the end; false when they could not all be written.
    bool Append(const void* pData, std::size_t nLen);
    // Cuts the file to nSize bytes (0 empties it).
    bool Truncate(std::uint64_t nSize);
    // Reads nLen bytes at nOffset; false when they are not all there.
    bool ReadAt(std::uint64_t nOffset, void* pBuffer, std::size_t nLen) const;
    std::uint64_t Size() const;
    bool SetMode(unsigned mode);

    // Gives the file the plain name inside its folder, replacing a file or link standing
    // there, never a folder. 0, or an errno (EISDIR for a folder at the name, EINVAL for a
    // name that is not a plain name).
    int GiveName(const std::string& name);
    // The descriptor goes; a named file stays, an unnamed one vanishes. A program can only
    // be started from the file once no descriptor writes to it.
    void Close();

private:
    std::string m_folder;
    std::string m_hiddenName;  // the stand-in name, while there is one
    int m_fd = -1;
};

}  // namespace qv::platform
