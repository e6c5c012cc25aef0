/*
 * Formats a status text followed by one META tag; text and colour are inserted as given.
 */
#include "appcore/QvStatusMarkup.h"

namespace qv {

QvString StatusMarkup(const QvString& strText, bool bBold, const char16_t* szColor) {
    QvString strMarkup;
    strMarkup.Format(u"%s <META:%s\"fgcolor\":\"%s\">", strText, bBold ? u"\"bold\":true, " : u"",
                     szColor);
    return strMarkup;
}

}  // namespace qv
