#include "cli/QvFindPrinter.h"

#include "platform/PathSep.h"

namespace qv {

void QvFindPrinter::onFindCount(int nFile, int nDirectory) {
    // The list holds what came since the last count; the totals are this printer's own.
    static_cast<void>(nFile);
    static_cast<void>(nDirectory);
    PrintFiles();
}

void QvFindPrinter::onFindFileBytes(std::string_view folder, std::string_view name) {
    m_out.Write(folder);
    m_out.Write(static_cast<char>(kPathSep));
    m_out.Write(name);
    m_out.Write(m_end);
    ++m_nFromBytes;
}

void QvFindPrinter::Finish(const QvStringArray& folders) {
    PrintFiles();
    for (const QvString& path : folders) {
        m_out.WriteUtf16(path.View());
        m_out.Write(m_end);
    }
}

void QvFindPrinter::PrintFiles() {
    for (const QvString& path : m_files) {
        if (m_nFromBytes > 0) {
            --m_nFromBytes;
            continue;
        }
        m_out.WriteUtf16(path.View());
        m_out.Write(m_end);
    }
    m_nFound += m_files.GetCount();
    // The list keeps its room for the next ones: a million paths need not all be held.
    m_files.RemoveAll();
}

}  // namespace qv
