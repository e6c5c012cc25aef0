/*
 * Turns the fixed ".html" extension into a content type and asks the shared utility object to run
 * the program registered for that type with the address; the failure message names the same
 * extension.
 */
#include "appcore/QvPageOpener.h"

#include <string>

#include "foundation/CQvWinUtilFunc.h"
#include "foundation/QvUtf.h"
#include "platform/XdgAssociation.h"

namespace qv {
namespace {

constexpr const char16_t* kExtension = u".html";

}  // namespace

QvString RunFailedMessage() {
    QvString strMessage;
    strMessage.Format(u"\"%s\" Failed to run the registered program.", kExtension);
    return strMessage;
}

CQvWinUtilFunc::QvRegisteredRun OpenInRegisteredProgram(const QvString& strAddress) {
    const std::string contentType = platform::ContentTypeOfExtension(Utf16ToUtf8(kExtension));
    return CQvWinUtilFunc::GetInstance()->RunRegisteredProgram(contentType, strAddress, true);
}

}  // namespace qv
