// Rename rules: the rows of the rule dialog, the rule document made from them, and what the
// rules make of one name.
#pragma once

#include <json/value.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// The rules of one kind ("file" or "folder"), read once from the rule document.
class QvRenameRuleSet {
public:
    QvRenameRuleSet(const Json::Value& rules, bool bFile);

    // The new name of strName in strOut: split (files only) at the last dot at index 1 or
    // later, then change, ext change, pre add, post add and trailing blanks dropped from base
    // and extension. A find text that is empty changes nothing; a name that ended in its dot
    // keeps it. False, strOut undefined, when the base is left empty.
    bool Apply(std::u16string_view strName, std::u16string& strOut);

private:
    using Replacements = std::vector<std::pair<std::u16string, std::u16string>>;

    static Replacements ReadReplacements(const Json::Value& list);
    static void ReplaceAll(const Replacements& replacements, std::u16string& text,
                           std::u16string& scratch);

    bool m_bFile;
    Replacements m_change;
    Replacements m_extChange;
    std::optional<std::u16string> m_preAdd;
    std::optional<std::u16string> m_postAdd;
    // Kept from name to name, so a long run does not allocate.
    std::u16string m_base;
    std::u16string m_ext;
    std::u16string m_scratch;
};

struct QvRenamedName {
    // False when the rules leave the base empty: the row fails without a rename.
    bool bHasBase = false;
    QvString strName;
};

// QvRenameRuleSet's Apply for one name.
QvRenamedName ApplyRenameRules(const Json::Value& rules, std::u16string_view strName, bool bFile);

}  // namespace qv::result
