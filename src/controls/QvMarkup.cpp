#include "controls/QvMarkup.h"

#include <climits>

#include "foundation/QvStringArray.h"

namespace qv::ui {
namespace {

constexpr char16_t kTagStart[] = u"<META:";
constexpr int kTagStartLength = 6;

QvString WithoutQuotes(const QvString& text) {
    QvString out;
    for (const char16_t unit : text.View()) {
        if (unit != u'"')
            out.AppendChar(unit);
    }
    return out;
}

bool IsBlank(char16_t unit) {
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r');
}

// The C run-time's wide atoi: blanks, an optional sign, digits; saturates on overflow.
int WideToInt(const QvString& text) {
    std::u16string_view rest = text.View();
    while (!rest.empty() && IsBlank(rest.front()))
        rest.remove_prefix(1);
    bool bNegative = false;
    if (!rest.empty() && (rest.front() == u'+' || rest.front() == u'-')) {
        bNegative = rest.front() == u'-';
        rest.remove_prefix(1);
    }
    long long nValue = 0;
    for (const char16_t unit : rest) {
        if (unit < u'0' || unit > u'9')
            break;
        nValue = nValue * 10 + (unit - u'0');
        if (nValue > static_cast<long long>(INT_MAX) + 1)
            break;
    }
    if (bNegative)
        nValue = -nValue;
    if (nValue > INT_MAX)
        return INT_MAX;
    if (nValue < INT_MIN)
        return INT_MIN;
    return static_cast<int>(nValue);
}

std::uint8_t LowByte(int nValue) {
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
    const QvString strAttrs =
        nEnd > nAttrStart ? strMarkup.Mid(nAttrStart, nEnd - nAttrStart) : QvString(u"");
    QvStringArray pieces;
    pieces.Split(strAttrs, u",");
    for (const QvString& piece : pieces) {
        QvStringArray parts;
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
    if (numbers.Split(strValue, u"|") < 3)
        return std::nullopt;
    return QvRgb{LowByte(WideToInt(numbers.GetAt(0))), LowByte(WideToInt(numbers.GetAt(1))),
                 LowByte(WideToInt(numbers.GetAt(2)))};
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
    if (const QvString* pFg = attrs.Find(QvString(u"fgcolor")))
        format.fgColor = ParseMarkupColor(*pFg);
    if (const QvString* pBg = attrs.Find(QvString(u"bgcolor")))
        format.bgColor = ParseMarkupColor(*pBg);
    return true;
}

}  // namespace qv::ui
