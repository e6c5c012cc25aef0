/*
 * Turns a trace call into one time-stamped UTF-8 line of bounded length. Trace checks the switch
 * in the header, so TraceArgs runs only when logging is on; it formats the whole message, cuts it
 * and adds the time.
 */
#include "foundation/CQvLogMng.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/QvFixedString.h"
#include "foundation/QvUtf.h"
#include "platform/DebugOutput.h"
#include "platform/LocalClock.h"

namespace {

constexpr std::size_t kMessageUnits = 1024;

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The first 1024 units, or 1023 when the cut would part a surrogate pair: half a character
// would reach the output as U+FFFD.
std::u16string_view CutMessage(std::u16string_view message) {
    if (message.size() <= kMessageUnits)
        return message;
    // The size test above guarantees a unit at index 1024 to look at.
    const bool bSplitsPair =
        IsHighSurrogate(message[kMessageUnits - 1]) && IsLowSurrogate(message[kMessageUnits]);
    return message.substr(0, bSplitsPair ? kMessageUnits - 1 : kMessageUnits);
}

}  // namespace

CQvLogMng* CQvLogMng::GetInstance() {
    // The environment is read on first use only; a later change has no effect.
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
    // The cut is a view without a terminator, while %s below is given a pointer, so it is copied,
    // with one unit for the terminator.
    QvFixedString<kMessageUnits + 1> cut;
    cut.Set(CutMessage(message));
    // Room for the longest line: 15 units of time stamp, 1024 of message and the line break make
    // 1040.
    QvFixedString<1100> line;
    line.Format(u"[%02u:%02u:%02u:%03u]:%s\n", now.hour, now.minute, now.second, now.millisecond,
                cut.GetString());
    qv::platform::WriteDebugOutput(qv::Utf16ToUtf8(line.View()));
}
