#include "appcore/QvPageOpener.h"

#include <cstdint>

#include "foundation/CQvWinUtilFunc.h"

namespace qv {
namespace {

constexpr const char16_t* kExtension = u".html";
constexpr std::uint32_t kProgramCapacity = 776;

}  // namespace

QvString RunFailedMessage() {
    QvString strMessage;
    strMessage.Format(u"\"%s\" Failed to run the registered program.", kExtension);
    return strMessage;
}

QvOpenResult OpenInRegisteredProgram(const QvString& strAddress) {
    CQvWinUtilFunc* pUtil = CQvWinUtilFunc::GetInstance();
    char16_t szProgram[kProgramCapacity] = {};
    std::uint32_t nCapacity = kProgramCapacity;
    const std::int32_t nResult = pUtil->GetAssocProgram(kExtension, szProgram, &nCapacity);
    if (nResult < 0 || szProgram[0] == u'\0')
        return QvOpenResult::NoProgram;
    // The quoting keeps the address one argument whatever it holds.
    const QvString strCommand = CQvWinUtilFunc::MakeCommandLine(QvString(szProgram), strAddress);
    return pUtil->RunProgram(strCommand) ? QvOpenResult::Started : QvOpenResult::StartFailed;
}

}  // namespace qv
