/*
 * Collects output in memory, writes it once 1 MiB has gathered or Flush is called, and after a
 * first failure attempts no further write.
 */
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
    AppendUtf16AsUtf8(m_buffer, units.data(), units.size());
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
        // EIO stands in when errno stayed 0, because a zero m_nError means that nothing failed.
        if (!platform::WriteAll(m_fd, m_buffer))
            m_nError = errno != 0 ? errno : EIO;
    }
    // Cleared after a failure too, so dropped output does not pile up in memory.
    m_buffer.clear();
    return m_nError == 0;
}

}  // namespace qv
