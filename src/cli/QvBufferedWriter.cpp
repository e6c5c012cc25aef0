#include "cli/QvBufferedWriter.h"
#include "foundation/QvUtf.h"
#include "platform/SafeWrite.h"

namespace qv {

void QvBufferedWriter::Write(std::string_view bytes) {
    m_buffer.append(bytes);
    if (m_buffer.size() >= kFlushSize)
        Flush();
}

void QvBufferedWriter::WriteUtf16(std::u16string_view units) {
    AppendUtf16AsUtf8(m_buffer, units.data(), units.size());
    if (m_buffer.size() >= kFlushSize)
        Flush();
}

bool QvBufferedWriter::Flush() {
    if (!m_bFailed && !m_buffer.empty())
        m_bFailed = !platform::WriteAll(m_fd, m_buffer);
    m_buffer.clear();
    return !m_bFailed;
}

}  // namespace qv
