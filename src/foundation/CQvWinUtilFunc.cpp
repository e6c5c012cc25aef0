/*
 * Gives the core its desktop services: finding and starting programs, choosing a folder, making
 * identifiers and keeping the window system's events moving. Program requests go to the platform
 * layer, with text converted between UTF-16 and UTF-8 on the way. Folder choice and event handling
 * go to the registered IQvUiHost, and each of those methods also copes with none being set.
 */
#include "foundation/CQvWinUtilFunc.h"

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "foundation/CQvLogMng.h"
#include "foundation/QvUtf.h"
#include "platform/CommandLineSplit.h"
#include "platform/ProcessSpawn.h"
#include "platform/XdgAssociation.h"

namespace {

// splitmix64: spreads a counter and the clock over all the bytes.
std::uint64_t Mix(std::uint64_t x) {
    // The sums and products wrap at 64 bits on purpose, which unsigned types allow. Each step can
    // be undone, so different inputs give different results.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

CQvWinUtilFunc* CQvWinUtilFunc::GetInstance() {
    // Not deleted, so a host destroyed late in the exit can still withdraw itself.
    static CQvWinUtilFunc* const s_pInstance = new CQvWinUtilFunc();
    return s_pInstance;
}

std::int32_t CQvWinUtilFunc::GetAssocProgram(const char16_t* szExtension, char16_t* pBuffer,
                                             std::uint32_t* pnCapacity) {
    // The pointer is tested before the capacity is read through it, so this order must stay.
    if (pBuffer == nullptr || pnCapacity == nullptr || *pnCapacity == 0 || szExtension == nullptr ||
        szExtension[0] == u'\0') {
        CQvLogMng::GetInstance()->Trace(u"ERROR: _AssocQueryString: bad parameters\n");
        return kQvResultFileNotFound;
    }
    // From here on a failure leaves the caller an empty, terminated string.
    pBuffer[0] = u'\0';
    const std::string extension = qv::Utf16ToUtf8(szExtension);
    const std::string program = qv::platform::FindAssociatedProgram(extension);
    if (program.empty())
        return kQvResultNoAssociation;
    const std::u16string text = qv::Utf8ToUtf16(program);
    // Counted in UTF-16 units with the terminator, so a text of 5 units needs 6.
    const std::uint32_t needed = static_cast<std::uint32_t>(text.size() + 1);
    // The capacity is set to the size needed, so the caller can enlarge the buffer and ask again.
    if (needed > *pnCapacity) {
        *pnCapacity = needed;
        return kQvResultBufferTooSmall;
    }
    std::memcpy(pBuffer, text.c_str(), needed * sizeof(char16_t));
    *pnCapacity = needed;
    return kQvResultOk;
}

bool CQvWinUtilFunc::RunProgram(const QvString* pCommandLine) {
    if (pCommandLine == nullptr || pCommandLine->IsEmpty())
        return false;
    std::vector<std::string> args;
    for (const std::u16string& word : qv::platform::SplitCommandLine(pCommandLine->View()))
        args.push_back(qv::Utf16ToUtf8(word));
    // A line that splits into no words starts nothing, yet is still traced as a failure.
    const bool bStarted = !args.empty() && qv::platform::SpawnDetached(args) == 0;
    CQvLogMng::GetInstance()->Trace(u"CreateProcess returned %d for <%s>\n", bStarted ? 1 : 0,
                                    *pCommandLine);
    return bStarted;
}

CQvWinUtilFunc::QvRegisteredRun CQvWinUtilFunc::RunRegisteredProgram(const std::string& contentType,
                                                                     const QvString& strTarget,
                                                                     bool bUri) {
    const qv::platform::LaunchReport report =
        qv::platform::LaunchDefaultApplication(contentType, strTarget.ToUtf8String(), bUri);
    // Without an application there is no command line to trace, so that case returns early; the
    // other two share the trace below.
    switch (report.eResult) {
        case qv::platform::LaunchResult::NoApplication:
            return QvRegisteredRun::NoProgram;
        case qv::platform::LaunchResult::Started:
        case qv::platform::LaunchResult::Failed:
            break;
    }
    const bool bStarted = report.eResult == qv::platform::LaunchResult::Started;
    QvString strCommandLine;
    // The length is passed along because the report's text is UTF-8 held in a std::string.
    strCommandLine.AssignUtf8(report.strCommandLine.data(),
                              static_cast<int>(report.strCommandLine.size()));
    CQvLogMng::GetInstance()->Trace(u"CreateProcess returned %d for <%s>\n", bStarted ? 1 : 0,
                                    strCommandLine);
    return bStarted ? QvRegisteredRun::Started : QvRegisteredRun::Failed;
}

QvString CQvWinUtilFunc::MakeCommandLine(const QvString& strProgram, const QvString& strArgument) {
    const std::u16string program = qv::platform::QuoteProgramName(strProgram.View());
    // A program name that cannot be quoted gives an empty line, which RunProgram refuses.
    if (program.empty())
        return QvString(u"");
    std::u16string line = program;
    line.push_back(u' ');
    line.append(qv::platform::QuoteCommandLineArgument(strArgument.View()));
    return QvString(std::u16string_view(line));
}

bool CQvWinUtilFunc::BrowseForFolder(QvString& strPath, QvOwnerWindow* pOwner,
                                     const QvString* pInitial) {
    QvString strInitial(u"");
    // Without pInitial the chooser gets an empty start folder, not the one remembered from an
    // earlier call.
    if (pInitial != nullptr) {
        m_strInitialFolder.Format(u"%s", *pInitial);
        strInitial = m_strInitialFolder;
    }
    IQvUiHost* const pHost = GetUiHost();
    QvString strChosen(u"");
    // Having no host counts as a cancel, and both clear the caller's path.
    if (pHost == nullptr ||
        !pHost->ChooseFolder(pOwner, QvString(u"Select Search Folder."), strInitial, strChosen)) {
        strPath.Empty();
        return false;
    }
    // A host that reports success with an empty folder leaves strPath as it was, unlike a cancel.
    if (strChosen.IsEmpty())
        return false;
    strPath = strChosen;
    return true;
}

QvString CQvWinUtilFunc::GetGuidString() {
    qv::platform::GuidBytes bytes{};
    if (!qv::platform::CreateGuid(bytes)) {
        CQvLogMng::GetInstance()->Trace(u"GUID Create Failed!!");
        // Identifiers still differ from one call to the next.
        const auto now =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        // The counter keeps two calls apart even when the clock has not moved between them.
        const std::uint64_t a = Mix(now ^ ++m_nGuidFallback);
        // Derived from the first half, so both halves change with each call.
        const std::uint64_t b = Mix(a ^ m_nGuidFallback);
        for (int i = 0; i < 8; ++i) {
            // Lowest byte first: a fills bytes 0 to 7 and b bytes 8 to 15.
            bytes[i] = static_cast<std::uint8_t>(a >> (8 * i));
            bytes[8 + i] = static_cast<std::uint8_t>(b >> (8 * i));
        }
    }
    return FormatGuidBytes(bytes);
}

// Uses the first 13 of the 16 bytes and pads nothing: 0x0A gives "A" and 0xFF gives "FF". The text
// is therefore 13 to 26 digits long, and callers cannot count on a fixed width.
QvString CQvWinUtilFunc::FormatGuidBytes(const qv::platform::GuidBytes& bytes) {
    std::u16string text;
    for (std::size_t i = 0; i < 13; ++i) {
        const qv::QvFormatArg arg(static_cast<unsigned>(bytes[i]));
        qv::FormatAppend(text, u"%X", &arg, 1);
    }
    return QvString(std::u16string_view(text));
}

QvString CQvWinUtilFunc::GetAppVersion() const {
    return QvString(QV_APP_VERSION, -1);
}

void CQvWinUtilFunc::PumpMessages() {
    if (IQvUiHost* const pHost = GetUiHost())
        pHost->PumpNow();
    // The pause also happens without a host, so a loop that waits by calling this does not take a
    // whole processor.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void CQvWinUtilFunc::PumpFrame() {
    if (IQvUiHost* const pHost = GetUiHost())
        pHost->PumpFrame();
}

// The same pump as PumpMessages without the pause, so it returns as soon as the host is done.
void CQvWinUtilFunc::PumpFinal() {
    if (IQvUiHost* const pHost = GetUiHost())
        pHost->PumpNow();
}
