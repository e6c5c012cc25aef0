/*
 * Turns a path expression into segments of a UTF-8 name and an element index. Each piece between
 * dots is searched for brackets, and the text inside them goes to a number reader that gives a
 * value for whatever it is handed, so a malformed path yields odd segments rather than an error.
 * For example "a[2].b" gives "a" with index 2, then "b" with -1.
 */
#include "jsonstore/QvJsonPath.h"

#include <climits>
#include <string_view>

#include "foundation/QvStringArray.h"

namespace {

bool IsSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Leading blanks, an optional sign, then decimal digits up to the first other character;
// no digits give 0 and values beyond int saturate.
int ReadDecimal(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool bNegative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        bNegative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // Clamping after each digit keeps the next multiplication by ten far from overflow. The
        // cap is one above INT_MAX, so that its negation is exactly INT_MIN.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (bNegative)
        return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

}  // namespace

std::vector<QvJsonPathSegment> ParseJsonPath(const QvString& strPath) {
    QvStringArray parts;
    parts.Split(strPath, u".");
    std::vector<QvJsonPathSegment> segments;
    segments.reserve(static_cast<std::size_t>(parts.GetCount()));
    for (const QvString& part : parts) {
        const std::u16string_view text = part.View();
        QvJsonPathSegment segment;
        const std::size_t open = text.find(u'[');
        if (open == std::u16string_view::npos) {
            segment.strName = part.ToUtf8String();
        } else {
            segment.strName = QvString(text.substr(0, open)).ToUtf8String();
            const std::size_t close = text.rfind(u']');
            // A "]" standing only before the "[" does not count: "a]b[2" gives the name "a]b" and
            // no index.
            if (close != std::u16string_view::npos && close > open) {
                const int index = ReadDecimal(text.substr(open + 1, close - open - 1));
                segment.nIndex = index >= 0 ? index : -1;
            }
        }
        segments.push_back(std::move(segment));
    }
    return segments;
}
