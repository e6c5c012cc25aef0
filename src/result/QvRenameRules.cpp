/*
 * Turns rule rows into a JSON document with one object for files and one for folders, and applies
 * such a document to names. QvRenameRuleSet reads its half of the document once, in the
 * constructor; Apply then splits a name, runs the replacements on base and extension, adds prefix
 * and suffix, and joins the parts again. Apply works in member buffers, so two threads must not
 * share one set.
 */
#include "result/QvRenameRules.h"

#include <string>

#include "foundation/QvUtf.h"

namespace qv::result {
namespace {

constexpr const char16_t* kRuleTexts[kRuleKindCount] = {u"Change", u"Pre Add", u"Post Add",
                                                        u"Ext Change"};

void AppendReplacement(Json::Value& set, const char* szKey, const QvRenameRuleRow& row) {
    // Each row gets an object of its own in the array. A single object would lose the row order,
    // which matters because replacements build on each other.
    Json::Value pair(Json::objectValue);
    pair[row.strFindOrAdd.ToUtf8String()] = row.strReplace.ToUtf8String();
    Json::Value& list = set[szKey];
    if (!list.isArray())
        list = Json::Value(Json::arrayValue);
    list.append(std::move(pair));
}

void AddRow(Json::Value& set, const QvRenameRuleRow& row, bool bFile) {
    switch (row.nRule) {
        case kRuleChange:
            AppendReplacement(set, "change", row);
            break;
        case kRulePreAdd:
            // A later row overwrites an earlier one, so the last pre add row counts; post add
            // works the same way.
            set["preadd"] = row.strFindOrAdd.ToUtf8String();
            break;
        case kRulePostAdd:
            set["postadd"] = row.strFindOrAdd.ToUtf8String();
            break;
        case kRuleExtChange:
            // Folder names are not split, so an extension rule has nothing to act on there and is
            // left out.
            if (bFile)
                AppendReplacement(set, "extchange", row);
            break;
        default:
            break;
    }
}

std::u16string FromJson(const Json::Value& value) {
    const char* begin = nullptr;
    const char* end = nullptr;
    // The begin and end pointers give the full length, so a text with a zero character inside is
    // not cut short.
    if (!value.isString() || !value.getString(&begin, &end) || begin == nullptr)
        return {};
    return Utf8ToUtf16(std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

void TrimTrailingBlanks(std::u16string& text) {
    while (!text.empty() && text.back() == u' ')
        text.pop_back();
}

}  // namespace

const char16_t* RuleText(int nRule) {
    return nRule >= 0 && nRule < kRuleKindCount ? kRuleTexts[nRule] : u"";
}

Json::Value BuildRuleDocument(const std::vector<QvRenameRuleRow>& rows) {
    Json::Value fileSet(Json::objectValue);
    Json::Value folderSet(Json::objectValue);
    for (const QvRenameRuleRow& row : rows) {
        const bool bFile = row.strType.Equals(u"File");
        AddRow(bFile ? fileSet : folderSet, row, bFile);
    }
    Json::Value document(Json::objectValue);
    document["file"] = std::move(fileSet);
    document["folder"] = std::move(folderSet);
    return document;
}

QvRenameRuleSet::QvRenameRuleSet(const Json::Value& rules, bool bFile) : m_bFile(bFile) {
    // On a const object, a missing member reads as null instead of being added. The isObject test
    // comes first because jsoncpp allows access by name only on objects and null.
    const Json::Value& set =
        rules.isObject() ? rules[bFile ? "file" : "folder"] : Json::Value::nullSingleton();
    if (!set.isObject())
        return;
    m_change = ReadReplacements(set["change"]);
    m_extChange = ReadReplacements(set["extchange"]);
    if (set["preadd"].isString())
        m_preAdd = FromJson(set["preadd"]);
    if (set["postadd"].isString())
        m_postAdd = FromJson(set["postadd"]);
}

// Each object of the array in order, its members in ascending byte order of their names; an
// empty find text has nothing to find.
QvRenameRuleSet::Replacements QvRenameRuleSet::ReadReplacements(const Json::Value& list) {
    Replacements replacements;
    if (!list.isArray())
        return replacements;
    for (const Json::Value& pair : list) {
        if (!pair.isObject())
            continue;
        for (const std::string& find : pair.getMemberNames()) {
            const Json::Value& replacement = pair[find];
            // An empty find text would match without moving forward, and the loop in ReplaceAll
            // would not end.
            if (!replacement.isString() || find.empty())
                continue;
            replacements.emplace_back(Utf8ToUtf16(find), FromJson(replacement));
        }
    }
    return replacements;
}

// Every occurrence, left to right, in the text as it was before this replacement.
void QvRenameRuleSet::ReplaceAll(const Replacements& replacements, std::u16string& text,
                                 std::u16string& scratch) {
    // Each pair works on the result of the one before: with "a" to "b" and then "b" to "c", "ab"
    // becomes "bb" and then "cc".
    for (const auto& [find, replacement] : replacements) {
        std::size_t at = text.find(find);
        if (at == std::u16string::npos)
            continue;
        scratch.clear();
        std::size_t from = 0;
        // The search goes on behind the match in the unchanged text, so a replacement is not
        // searched again: "a" to "aa" turns "aba" into "aabaa".
        for (; at != std::u16string::npos; at = text.find(find, from)) {
            scratch.append(text, from, at - from);
            scratch.append(replacement);
            from = at + find.size();
        }
        scratch.append(text, from, std::u16string::npos);
        text.swap(scratch);
    }
}

bool QvRenameRuleSet::Apply(std::u16string_view strName, std::u16string& strOut) {
    const std::size_t dot = m_bFile ? strName.rfind(u'.') : std::u16string_view::npos;
    // "a.tar.gz" splits into "a.tar" and "gz"; ".profile" has its dot at index 0 and stays whole
    // as the base.
    const bool bSplit = dot != std::u16string_view::npos && dot >= 1;
    m_base.assign(bSplit ? strName.substr(0, dot) : strName);
    m_ext.assign(bSplit ? strName.substr(dot + 1) : std::u16string_view());
    // Linux allows a name that ends in its dot; joining without the dot would rename it.
    const bool bKeepDot = bSplit && m_ext.empty();

    ReplaceAll(m_change, m_base, m_scratch);
    if (!m_ext.empty())
        ReplaceAll(m_extChange, m_ext, m_scratch);
    if (m_preAdd)
        m_base.insert(0, *m_preAdd);
    if (m_postAdd)
        m_base.append(*m_postAdd);
    // Trimmed after the additions, so blanks at the end of a post add text go too.
    TrimTrailingBlanks(m_base);
    TrimTrailingBlanks(m_ext);
    // Fails even if an extension is left: "a.txt" with "a" replaced by nothing would otherwise
    // become ".txt".
    if (m_base.empty())
        return false;
    strOut = m_base;
    // An extension that the rules emptied takes its dot along: "a.txt" with "txt" replaced by
    // nothing becomes "a".
    if (!m_ext.empty() || bKeepDot)
        strOut.push_back(u'.');
    strOut.append(m_ext);
    return true;
}

QvRenamedName ApplyRenameRules(const Json::Value& rules, std::u16string_view strName, bool bFile) {
    std::u16string name;
    QvRenamedName result;
    QvRenameRuleSet set(rules, bFile);
    result.bHasBase = set.Apply(strName, name);
    if (result.bHasBase)
        result.strName = QvString(std::u16string_view(name));
    return result;
}

}  // namespace qv::result
