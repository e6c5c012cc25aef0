// What qvtrawlix-find says on standard error, and the search delegate that says it for folders
// the walk cannot read.
#pragma once

#include <string>
#include <string_view>

#include "search/IQvFileMngEventDelegate.h"

namespace qv {

// "qvtrawlix-find: SUBJECT: <the system's text for nError>\n", as the GNU tools write it.
std::string FindErrorLine(std::string_view subject, int nError);

// Writes one line to errFd as each folder fails, in the walk's order, and remembers whether
// the root itself failed. Not owned by the engine.
class QvFindErrorReport final : public IQvFileMngEventDelegate {
public:
    QvFindErrorReport(const QvString& strRoot, int errFd) : m_strRoot(strRoot), m_errFd(errFd) {}

    void onFindCount(int, int) override {}
    void onFindReserved1(int, int, int) override {}
    void onFindReserved2(int, int, int) override {}
    void onFindReserved3(int, int, int) override {}
    void onFindReserved4(int, int, int) override {}
    void onFindError(const QvString& strFolder, int nError) override;

    // True once the root could not be listed (not at all, or not to its end).
    bool RootFailed() const { return m_bRootFailed; }

private:
    QvString m_strRoot;
    int m_errFd;
    bool m_bRootFailed = false;
};

}  // namespace qv
