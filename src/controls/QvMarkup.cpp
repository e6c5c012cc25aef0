/*
 * Turns a label's markup string into its text, weight and colours. ParseMarkup splits the tag into
 * a map of keys and values, ParseMarkupFormat picks the known keys from it, and ParseMarkupColor
 * reads the colour values.
 */
#include "controls/QvMarkup.h"

#include <climits>

#include "foundation/QvStringArray.h"
#include "foundation/QvWideToInt.h"

namespace qv::ui {
namespace {

constexpr char16_t kTagStart[] = u"<META:";
// Must stay equal to the length of kTagStart without its terminator, as it locates the first
// attribute.
constexpr int kTagStartLength = 6;

QvString WithoutQuotes(const QvString& text) {
    QvString out;
    for (const char16_t unit : text.View()) {
        if (unit != u'"')
            out.AppendChar(unit);
    }
    return out;
}

std::uint8_t LowByte(int nValue) {
    // Masking also maps negative numbers into range: -1 gives 255.
    return static_cast<std::uint8_t>(nValue & 0xFF);
}

}  // namespace

bool ParseMarkup(const QvString& strMarkup, QvMap<QvString, QvString>& attrs) {
    attrs.RemoveAll();
    const int nTag = strMarkup.Find(kTagStart);
    const int nEnd = strMarkup.Find(u">");
    if (nTag < 0 || nEnd < 0)
        return false;

    const int nAttrStart = nTag + kTagStartLength;
    // For "Hi<META:bold:true>" the tag is at 2, the attributes start at 8 and ">" is at 17, so
    // Mid(8, 9) takes "bold:true". A ">" found before the attributes leaves nothing to split.
    const QvString strAttrs =
        nEnd > nAttrStart ? strMarkup.Mid(nAttrStart, nEnd - nAttrStart) : QvString(u"");
    QvStringArray pieces;
    pieces.Split(strAttrs, u",");
    for (const QvString& piece : pieces) {
        QvStringArray parts;
        // Splitting comes before quote removal, so quotes do not protect a comma or colon. A piece
        // without a colon is skipped.
        if (parts.Split(piece, u":") < 2)
            continue;
        const QvString strKey = WithoutQuotes(parts.GetAt(0));
        if (attrs.Find(strKey) != nullptr)
            continue;
        attrs.SetAt(strKey, WithoutQuotes(parts.GetAt(1)));
    }
    const QvString strTextKey(u"text");
    if (attrs.Find(strTextKey) == nullptr)
        attrs.SetAt(strTextKey, strMarkup.Left(nTag));
    return true;
}

std::optional<QvRgb> ParseMarkupColor(const QvString& strValue) {
    QvStringArray numbers;
    // Numbers after the third are ignored.
    if (numbers.Split(strValue, u"|") < 3)
        return std::nullopt;
    return QvRgb{LowByte(qv::WideToInt(numbers.GetAt(0).View())),
                 LowByte(qv::WideToInt(numbers.GetAt(1).View())),
                 LowByte(qv::WideToInt(numbers.GetAt(2).View()))};
}

bool ParseMarkupFormat(const QvString& strMarkup, QvMarkupFormat& format) {
    format = QvMarkupFormat{};
    QvMap<QvString, QvString> attrs;
    if (!ParseMarkup(strMarkup, attrs))
        return false;
    const QvString* pText = attrs.Find(QvString(u"text"));
    if (pText == nullptr)
        return false;
    format.strText = *pText;
    if (const QvString* pBold = attrs.Find(QvString(u"bold")))
        format.bBold = pBold->Equals(u"true");
    // A malformed colour comes back empty, the same as an absent key, so the label keeps its own
    // colour.
    if (const QvString* pFg = attrs.Find(QvString(u"fgcolor")))
        format.fgColor = ParseMarkupColor(*pFg);
    if (const QvString* pBg = attrs.Find(QvString(u"bgcolor")))
        format.bgColor = ParseMarkupColor(*pBg);
    return true;
}

}  // namespace qv::ui
