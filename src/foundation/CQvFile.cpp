#include "foundation/CQvFile.h"

#include <sys/stat.h>
#include <climits>

#include "foundation/QvPath.h"
#include "platform/FileOpen.h"
#include "platform/PathSep.h"

namespace {

const char* ModeText(int nMode) {
    switch (nMode & 0xFF) {
        case 1:
            return "w";
        case 2:
            return "a";
        case 3:
            return "r+";
        case 4:
            return "w+";
        case 5:
            return "a+";
        default:
            return "r";
    }
}

const char* KindLetter(int nKind) {
    switch (nKind & 0xFF) {
        case 0:
            return "t";
        case 1:
            return "b";
        default:
            return "";
    }
}

}  // namespace

bool CQvFile::Open(int nMode, int nKind, const QvString& strPath) {
    if (m_pFile != nullptr)
        return false;
    const std::string mode = std::string(ModeText(nMode)) + KindLetter(nKind);
    const std::string native = qv::ToNativePath(strPath);
    m_pFile = qv::platform::OpenFile(native.c_str(), mode.c_str());
    if (m_pFile == nullptr) {
        m_strPath.Empty();
        m_strName.Empty();
        m_nKind = 0;
        m_nSize = 0;
        return false;
    }
    m_nKind = nKind;
    m_strPath = strPath;
    struct stat st {};
    m_nSize = ::fstat(fileno(m_pFile), &st) == 0
                  ? static_cast<std::int32_t>(st.st_size > INT32_MAX ? INT32_MAX : st.st_size)
                  : 0;
    const int at = strPath.ReverseFind(kPathSep);
    m_strName = at >= 0 ? strPath.Mid(at + 1) : QvString(u"");
    return true;
}

bool CQvFile::Close() {
    if (m_pFile == nullptr)
        return true;
    const int rc = std::fclose(m_pFile);
    m_pFile = nullptr;
    return rc == 0;
}
