#include "cli/QvFindPrinter.h"

#include "platform/PathSep.h"

namespace qv {

void QvFindPrinter::onFindCount(int nFile, int nDirectory) {
    static_cast<void>(nDirectory);
    PrintFilesUpTo(nFile);
}

void QvFindPrinter::onFindFileBytes(std::string_view folder, std::string_view name) {
    m_out.Write(folder);
    m_out.Write(static_cast<char>(kPathSep));
    m_out.Write(name);
    m_out.Write(m_end);
    ++m_nPrinted;
}

void QvFindPrinter::Finish(const QvStringArray& folders) {
    PrintFilesUpTo(m_files.GetCount());
    for (const QvString& path : folders) {
        m_out.WriteUtf16(path.View());
        m_out.Write(m_end);
    }
}

void QvFindPrinter::PrintFilesUpTo(int nFile) {
    for (; m_nLetGo < nFile; ++m_nLetGo) {
        QvString& path = m_files.GetAt(m_nLetGo);
        if (m_nLetGo == m_nPrinted) {
            m_out.WriteUtf16(path.View());
            m_out.Write(m_end);
            ++m_nPrinted;
        }
        // Its memory serves the next one: a million paths need not all be held.
        path = QvString();
    }
}

}  // namespace qv
