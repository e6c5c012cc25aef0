#include "app/QvSearchCriteria.h"

#include <climits>

namespace qv {

const char16_t* FilterTypeName(int nType) {
    switch (nType) {
        case kFilterFileName:
            return u"File";
        case kFilterFileExt:
            return u"Ext";
        case kFilterFolderName:
            return u"Folder";
        default:
            return nullptr;
    }
}

QvFilterRow MakeFilterRow(const QvString& strText, int nType) {
    QvFilterRow row;
    row.strText = strText;
    const char16_t* szName = FilterTypeName(nType);
    row.strTypeName = QvString(szName != nullptr ? szName : u"");
    row.strTypeDef.Format(u"%d", nType);
    return row;
}

int ParseTypeDef(const QvString& strTypeDef) {
    const std::u16string_view text = strTypeDef.View();
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool bNegative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        bNegative = text[i] == u'-';
        ++i;
    }
    long long nValue = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        if (nValue <= INT_MAX)
            nValue = nValue * 10 + (text[i] - u'0');
    }
    if (bNegative)
        nValue = -nValue;
    if (nValue > INT_MAX)
        return INT_MAX;
    if (nValue < INT_MIN)
        return INT_MIN;
    return static_cast<int>(nValue);
}

QvSearchCriteria BuildCriteria(const std::vector<QvFilterRow>& rows) {
    QvSearchCriteria criteria;
    for (const QvFilterRow& row : rows) {
        switch (ParseTypeDef(row.strTypeDef)) {
            case kFilterFileName:
                criteria.arrNameFilter.Add(row.strText);
                break;
            case kFilterFileExt:
                criteria.arrExtFilter.Add(row.strText);
                break;
            case kFilterFolderName:
                criteria.arrDirFilter.Add(row.strText);
                break;
            default:
                break;
        }
    }
    return criteria;
}

}  // namespace qv
