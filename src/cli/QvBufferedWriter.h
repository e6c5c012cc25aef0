// Buffered output to a file descriptor, for printing a million lines quickly.
#pragma once

#include <string>
#include <string_view>

namespace qv {

class QvBufferedWriter {
public:
    explicit QvBufferedWriter(int fd) : m_fd(fd) { m_buffer.reserve(kFlushSize); }
    QvBufferedWriter(const QvBufferedWriter&) = delete;
    QvBufferedWriter& operator=(const QvBufferedWriter&) = delete;
    ~QvBufferedWriter() { Flush(); }

    void Write(std::string_view bytes);
    void Write(char byte);
    // Appends the UTF-8 form of the units, restoring bytes that were not valid UTF-8.
    void WriteUtf16(std::u16string_view units);
    // False when this or an earlier write failed (a closed pipe, a full disk); whatever is
    // written after a failure is dropped.
    bool Flush();
    // The errno value of the first failed write, 0 while none failed.
    int Error() const { return m_nError; }

    // What is written at once.
    static constexpr std::size_t kFlushSize = 1 << 20;

private:
    void FlushWhenFull();

    int m_fd;
    std::string m_buffer;
    int m_nError = 0;
};

}  // namespace qv
