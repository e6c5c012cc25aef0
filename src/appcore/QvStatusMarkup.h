// The markup texts of the main dialog's status lines: a text, an optional bold part, a colour.
#pragma once

#include "foundation/QvString.h"

namespace qv {

// Colours as red|green|blue.
inline constexpr const char16_t* kStatusHeadline = u"86|156|214";
inline constexpr const char16_t* kStatusError = u"255|70|70";
inline constexpr const char16_t* kStatusCount = u"170|119|32";
inline constexpr const char16_t* kStatusProgress = u"184|215|163";
inline constexpr const char16_t* kStatusSecondLine = u"255|242|0";

// "%s <META:%s\"fgcolor\":\"%s\">" from the text, "\"bold\":true, " or nothing, the colour.
QvString StatusMarkup(const QvString& strText, bool bBold, const char16_t* szColor);

}  // namespace qv
