// Rename rules: the rows of the rule dialog, the rule document made from them, and what the
// rules make of one name.
#pragma once

#include <json/value.h>

#include <string_view>
#include <vector>

#include "foundation/QvString.h"

namespace qv::result {

// The rule kinds; the index is the position in the kind combo box and the row's item data.
enum QvRenameRuleKind : int {
    kRuleChange = 0,
    kRulePreAdd = 1,
    kRulePostAdd = 2,
    kRuleExtChange = 3,
};
inline constexpr int kRuleKindCount = 4;

// "Change", "Pre Add", "Post Add", "Ext Change"; empty for an index out of range.
const char16_t* RuleText(int nRule);

// One row of the rule list, as the dialog shows it.
struct QvRenameRuleRow {
    QvString strType;  // "File" or "Folder"
    int nRule = kRuleChange;
    QvString strFindOrAdd;
    QvString strReplace;
};

// {"file":{...},"folder":{...}}: "change" and "extchange" (files only) as arrays of
// {find: replacement}, "preadd" and "postadd" as texts; a kind without rows is absent.
Json::Value BuildRuleDocument(const std::vector<QvRenameRuleRow>& rows);

struct QvRenamedName {
    // False when the rules leave the base empty: the row fails without a rename.
    bool bHasBase = false;
    QvString strName;
};

// Splits strName ("File" rows only) at its last dot at index 1 or later, applies the rule set
// of its kind in the order change, ext change, pre add, post add, then drops trailing blanks
// of base and extension. A find text that is empty changes nothing; a name that ended in its
// dot keeps it.
QvRenamedName ApplyRenameRules(const Json::Value& rules, std::u16string_view strName, bool bFile);

}  // namespace qv::result
