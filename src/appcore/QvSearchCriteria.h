// The filter rows of the main dialog and the three filter lists a search is run with.
#pragma once

#include <vector>

#include "foundation/QvString.h"
#include "foundation/QvStringArray.h"

// The type numbers of a filter row.
inline constexpr int kFilterFileName = 0;
inline constexpr int kFilterFileExt = 1;
inline constexpr int kFilterFolderName = 2;

// One row of the filter list: the text as typed, the type's name and its number as text.
struct QvFilterRow {
    QvString strText;
    QvString strTypeName;
    QvString strTypeDef;
};

struct QvSearchCriteria {
    QvStringArray arrNameFilter;
    QvStringArray arrExtFilter;
    QvStringArray arrDirFilter;

    bool IsEmpty() const {
        return arrNameFilter.GetCount() == 0 && arrExtFilter.GetCount() == 0 &&
               arrDirFilter.GetCount() == 0;
    }
};

namespace qv {

// "File", "Ext" or "Folder"; null for any other number.
const char16_t* FilterTypeName(int nType);
// The row for a filter of that type (0 to 2).
QvFilterRow MakeFilterRow(const QvString& strText, int nType);

// A decimal conversion that reads leading blanks, a sign and digits up to the first other
// character; no digits give 0.
int ParseTypeDef(const QvString& strTypeDef);

// The rows in order, each text as entered, sorted into the list of its type; a row whose
// type is not 0, 1 or 2 is skipped.
QvSearchCriteria BuildCriteria(const std::vector<QvFilterRow>& rows);

}  // namespace qv
