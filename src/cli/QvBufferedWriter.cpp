#include "cli/QvBufferedWriter.h"

#include <cerrno>

#include "foundation/QvUtf.h"
#include "platform/SafeWrite.h"

namespace qv {

void QvBufferedWriter::Write(std::string_view bytes) {
    m_buffer.append(bytes);
    FlushWhenFull();
}

void QvBufferedWriter::Write(char byte) {
    m_buffer.push_back(byte);
    FlushWhenFull();
}

void QvBufferedWriter::WriteUtf16(std::u16string_view units) {
    // Paths are mostly ASCII: that part is copied unit by unit into bytes, the rest converted.
    std::size_t nAscii = 0;
    while (nAscii < units.size() && units[nAscii] < 0x80)
        ++nAscii;
    const std::size_t at = m_buffer.size();
    m_buffer.resize(at + nAscii);
    char* const p = m_buffer.data() + at;
    for (std::size_t i = 0; i < nAscii; ++i)
        p[i] = static_cast<char>(units[i]);
    if (nAscii < units.size())
        AppendUtf16AsUtf8(m_buffer, units.data() + nAscii, units.size() - nAscii);
    FlushWhenFull();
}

void QvBufferedWriter::FlushWhenFull() {
    if (m_buffer.size() >= kFlushSize)
        Flush();
}

bool QvBufferedWriter::Flush() {
    if (m_nError == 0 && !m_buffer.empty()) {
        // A write that takes no byte leaves errno as it was.
        errno = 0;
        if (!platform::WriteAll(m_fd, m_buffer))
            m_nError = errno != 0 ? errno : EIO;
    }
    m_buffer.clear();
    return m_nError == 0;
}

}  // namespace qv
