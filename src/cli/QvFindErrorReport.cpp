#include "cli/QvFindErrorReport.h"

#include <cstring>

#include "foundation/QvPath.h"
#include "platform/SafeWrite.h"

namespace qv {

std::string FindErrorLine(std::string_view subject, int nError) {
    std::string line = "qvtrawlix-find: ";
    line.append(subject).append(": ").append(std::strerror(nError)).append("\n");
    return line;
}

void QvFindErrorReport::onFindError(const QvString& strFolder, int nError) {
    if (strFolder == m_strRoot)
        m_bRootFailed = true;
    // Nothing more can be done when standard error itself cannot be written.
    platform::WriteAll(m_errFd, FindErrorLine(ToNativePath(strFolder), nError));
}

}  // namespace qv
