#include "foundation/CQvLogMng.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/QvFixedString.h"
#include "foundation/QvUtf.h"
#include "platform/DebugOutput.h"
#include "platform/LocalClock.h"

CQvLogMng* CQvLogMng::GetInstance() {
    static CQvLogMng* const s_pInstance = [] {
        const char* value = std::getenv("QVTRAWLIX_LOG");
        return new CQvLogMng(value != nullptr && std::strcmp(value, "1") == 0);
    }();
    return s_pInstance;
}

void CQvLogMng::TraceArgs(const char16_t* szFormat, const qv::QvFormatArg* args,
                          std::size_t count) {
    const qv::platform::LocalTime now = qv::platform::GetLocalTime();
    std::u16string message;
    if (szFormat != nullptr)
        qv::FormatAppend(message, szFormat, args, count);
    QvFixedString<1025> cut;
    cut.Set(message);
    QvFixedString<1100> line;
    line.Format(u"[%02u:%02u:%02u:%03u]:%s\n", now.hour, now.minute, now.second, now.millisecond,
                cut.GetString());
    qv::platform::WriteDebugOutput(qv::Utf16ToUtf8(line.View()));
}
