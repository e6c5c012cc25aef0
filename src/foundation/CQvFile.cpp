/*
 * Wraps a C stream and remembers what was opened. Open turns the two numbers into a mode string,
 * opens the file through the platform layer and records its facts; Close releases the stream but
 * keeps those facts readable. The destructor closes whatever is still open.
 */
#include "foundation/CQvFile.h"

#include <cstdint>
#include <string_view>

#include "foundation/QvPath.h"
#include "platform/FileOpen.h"
#include "platform/OpenFileStatus.h"
#include "platform/PathSep.h"

namespace {

const char* ModeText(int nMode) {
    // Higher bits are ignored, so 0x103 selects "r+" just as 3 does.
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

// The part after the last separator, also when that separator is the first unit; empty
// when there is none.
QvString NameAfterLastSeparator(const QvString& strPath) {
    const std::u16string_view path = strPath.View();
    const std::size_t at = path.rfind(kPathSep);
    return at == std::u16string_view::npos ? QvString(u"") : QvString(path.substr(at + 1));
}

}  // namespace

bool CQvFile::Open(int nMode, int nKind, const QvString& strPath) {
    // A stream in use is left untouched; after Close the object can open again.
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
    const std::int64_t size = qv::platform::GetOpenFileSize(m_pFile);
    // An unknown size counts as 0 and one beyond 32 bits as INT32_MAX. It is taken at opening and
    // does not follow later writes.
    m_nSize = size < 0 ? 0 : static_cast<std::int32_t>(size > INT32_MAX ? INT32_MAX : size);
    m_strName = NameAfterLastSeparator(strPath);
    return true;
}

bool CQvFile::Close() {
    if (m_pFile == nullptr)
        return true;
    const int rc = std::fclose(m_pFile);
    // Cleared even when fclose reports an error, since the stream is gone either way and must not
    // be closed twice.
    m_pFile = nullptr;
    return rc == 0;
}
