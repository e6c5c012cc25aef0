// The filter rows of the main dialog and the filter lists a search is run with.
#pragma once

#include <vector>

#include "foundation/QvString.h"
#include "foundation/QvStringArray.h"
#include "search/QvSearchOptions.h"

// The type numbers of a filter row: the three kinds of the engine's filters, then shell
// patterns over a file's whole name and folders left out of the search.
inline constexpr int kFilterFileName = 0;
inline constexpr int kFilterFileExt = 1;
inline constexpr int kFilterFolderName = 2;
inline constexpr int kFilterNamePattern = 3;
inline constexpr int kFilterExcludeFolder = 4;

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
    // The rows' patterns and excluded folders; the check boxes' choices are set by the dialog.
    qv::QvSearchOptions options;

    // Nothing that could find anything: excluded folders alone find nothing.
    bool IsEmpty() const {
        return arrNameFilter.GetCount() == 0 && arrExtFilter.GetCount() == 0 &&
               arrDirFilter.GetCount() == 0 && options.arrPatternFilter.GetCount() == 0;
    }
};

namespace qv {

// "File", "Ext", "Folder", "Pattern" or "Exclude"; null for any other number.
const char16_t* FilterTypeName(int nType);
// The row for a filter of that type (0 to 4).
QvFilterRow MakeFilterRow(const QvString& strText, int nType);

// A decimal conversion that reads leading blanks, a sign and digits up to the first other
// character; no digits give 0.
int ParseTypeDef(const QvString& strTypeDef);

// The rows in order, each text as entered, sorted into the list of its type; a row whose
// type is not 0 to 4 is skipped.
QvSearchCriteria BuildCriteria(const std::vector<QvFilterRow>& rows);

}  // namespace qv
