/*
 * Converts between filter rows, which carry their type as decimal text, and the separate lists a
 * search takes. MakeFilterRow writes the number that BuildCriteria later reads back through
 * ParseTypeDef. The type name in a row plays no part in the sorting.
 */
#include "appcore/QvSearchCriteria.h"

#include "foundation/QvWideToInt.h"

namespace qv {

const char16_t* FilterTypeName(int nType) {
    switch (nType) {
        case kFilterFileName:
            return u"File";
        case kFilterFileExt:
            return u"Ext";
        case kFilterFolderName:
            return u"Folder";
        case kFilterNamePattern:
            return u"Pattern";
        case kFilterExcludeFolder:
            return u"Exclude";
        default:
            return nullptr;
    }
}

QvFilterRow MakeFilterRow(const QvString& strText, int nType) {
    QvFilterRow row;
    row.strText = strText;
    const char16_t* szName = FilterTypeName(nType);
    // An unknown type gets an empty name, but its number is still stored below, so BuildCriteria
    // skips such a row later.
    row.strTypeName = QvString(szName != nullptr ? szName : u"");
    row.strTypeDef.Format(u"%d", nType);
    return row;
}

int ParseTypeDef(const QvString& strTypeDef) {
    return qv::WideToInt(strTypeDef.View());
}

QvSearchCriteria BuildCriteria(const std::vector<QvFilterRow>& rows) {
    QvSearchCriteria criteria;
    for (const QvFilterRow& row : rows) {
        // Text without digits parses as 0, so a row with an empty type counts as a file-name
        // filter; "3" goes to the patterns and "7" to no list.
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
            case kFilterNamePattern:
                criteria.options.arrPatternFilter.Add(row.strText);
                break;
            case kFilterExcludeFolder:
                criteria.options.arrExcludeFilter.Add(row.strText);
                break;
            default:
                break;
        }
    }
    return criteria;
}

}  // namespace qv
