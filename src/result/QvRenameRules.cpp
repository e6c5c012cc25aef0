#include "result/QvRenameRules.h"

#include <string>

namespace qv::result {
namespace {

constexpr const char16_t* kRuleTexts[kRuleKindCount] = {u"Change", u"Pre Add", u"Post Add",
                                                        u"Ext Change"};

void AppendReplacement(Json::Value& set, const char* szKey, const QvRenameRuleRow& row) {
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
            set["preadd"] = row.strFindOrAdd.ToUtf8String();
            break;
        case kRulePostAdd:
            set["postadd"] = row.strFindOrAdd.ToUtf8String();
            break;
        case kRuleExtChange:
            if (bFile)
                AppendReplacement(set, "extchange", row);
            break;
        default:
            break;
    }
}

QvString FromJson(const Json::Value& value) {
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!value.isString() || !value.getString(&begin, &end) || begin == nullptr)
        return QvString(u"");
    return QvString(begin, static_cast<int>(end - begin));
}

QvString FromUtf8(const std::string& text) {
    return QvString(text.data(), static_cast<int>(text.size()));
}

// Each object of the array in order, its members in ascending byte order of their names.
void ApplyReplacements(const Json::Value& list, QvString& strText) {
    if (!list.isArray())
        return;
    for (const Json::Value& pair : list) {
        if (!pair.isObject())
            continue;
        for (const std::string& find : pair.getMemberNames()) {
            const Json::Value& replacement = pair[find];
            if (!replacement.isString())
                continue;
            const QvString strFind = FromUtf8(find);
            const QvString strReplacement = FromJson(replacement);
            strText.Replace(strFind.GetString(), strReplacement.GetString());
        }
    }
}

QvString TrimTrailingBlanks(const QvString& strText) {
    std::u16string_view text = strText.View();
    while (!text.empty() && text.back() == u' ')
        text.remove_suffix(1);
    return QvString(text);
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

QvRenamedName ApplyRenameRules(const Json::Value& rules, std::u16string_view strName, bool bFile) {
    const std::size_t dot = bFile ? strName.rfind(u'.') : std::u16string_view::npos;
    const bool bSplit = dot != std::u16string_view::npos && dot >= 1;
    QvString strBase(bSplit ? strName.substr(0, dot) : strName);
    QvString strExt(bSplit ? strName.substr(dot + 1) : std::u16string_view(u""));
    // Linux allows a name that ends in its dot; joining without the dot would rename it.
    const bool bKeepDot = bSplit && strExt.IsEmpty();

    const Json::Value& set = rules.isObject() ? rules[bFile ? "file" : "folder"] : rules;
    if (set.isObject()) {
        ApplyReplacements(set["change"], strBase);
        if (!strExt.IsEmpty())
            ApplyReplacements(set["extchange"], strExt);
        if (set["preadd"].isString()) {
            QvString strPrefixed = FromJson(set["preadd"]);
            strPrefixed.Append(strBase);
            strBase = std::move(strPrefixed);
        }
        if (set["postadd"].isString())
            strBase.Append(FromJson(set["postadd"]));
    }
    strBase = TrimTrailingBlanks(strBase);
    strExt = TrimTrailingBlanks(strExt);

    QvRenamedName result;
    result.bHasBase = !strBase.IsEmpty();
    if (!result.bHasBase)
        return result;
    if (!strExt.IsEmpty()) {
        result.strName.Format(u"%s.%s", strBase, strExt);
    } else if (bKeepDot) {
        result.strName.Format(u"%s.", strBase);
    } else {
        result.strName = strBase;
    }
    return result;
}

}  // namespace qv::result
