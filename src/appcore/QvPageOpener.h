// Opens an address in the program registered for ".html" files.
#pragma once

#include "foundation/CQvWinUtilFunc.h"
#include "foundation/QvString.h"

namespace qv {

inline constexpr const char16_t* kNoRegisteredProgram = u"No registered programs found.";
// "\"%s\" Failed to run the registered program." with ".html".
QvString RunFailedMessage();

// Starts the program registered for ".html" with the address, as its desktop entry says.
CQvWinUtilFunc::QvRegisteredRun OpenInRegisteredProgram(const QvString& strAddress);

}  // namespace qv
