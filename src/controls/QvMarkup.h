// The markup of styled labels: a text followed by a <META:...> tag of bold and colours.
#pragma once

#include <cstdint>
#include <optional>

#include "foundation/QvMap.h"
#include "foundation/QvString.h"

namespace qv::ui {

struct QvRgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const QvRgb&) const = default;
};

// What one markup string asks for; a colour left empty means the label's own colour.
struct QvMarkupFormat {
    QvString strText;
    bool bBold = false;
    std::optional<QvRgb> fgColor;
    std::optional<QvRgb> bgColor;
};

// Fills attrs with the tag's keys (quotes removed, first occurrence wins) and the shown text
// under "text" unless the tag has a "text" of its own. False, with attrs empty, when the
// string has no "<META:" or no ">": such a string shows nothing.
bool ParseMarkup(const QvString& strMarkup, QvMap<QvString, QvString>& attrs);

// "r|g|b" in decimal, each number cut to its low 8 bits (300 gives 44). Empty when the value
// has fewer than three numbers.
std::optional<QvRgb> ParseMarkupColor(const QvString& strValue);

// The whole rule: false when the markup shows nothing.
bool ParseMarkupFormat(const QvString& strMarkup, QvMarkupFormat& format);

}  // namespace qv::ui
