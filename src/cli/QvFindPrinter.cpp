#include "cli/QvFindPrinter.h"

namespace qv {

void QvFindPrinter::onFindCount(int nFile, int nDirectory) {
    static_cast<void>(nDirectory);
    PrintFilesUpTo(nFile);
}

void QvFindPrinter::Finish(const QvStringArray& folders) {
    PrintFilesUpTo(m_files.GetCount());
    for (const QvString& path : folders) {
        m_out.WriteUtf16(path.View());
        m_out.Write(m_end);
    }
}

void QvFindPrinter::PrintFilesUpTo(int nFile) {
    for (; m_nPrinted < nFile; ++m_nPrinted) {
        QvString& path = m_files.GetAt(m_nPrinted);
        m_out.WriteUtf16(path.View());
        m_out.Write(m_end);
        // Its memory serves the next one: a million paths need not all be held.
        path = QvString();
    }
}

}  // namespace qv
