#include "cli/QvBufferedWriter.h"

#include <unistd.h>
#include <cerrno>

#include "foundation/QvUtf.h"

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
    std::string_view rest(m_buffer);
    while (!rest.empty() && !m_bFailed) {
        const ssize_t n = ::write(m_fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_bFailed = true;
            break;
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    m_buffer.clear();
    return !m_bFailed;
}

}  // namespace qv
