/*
 * Converts search options to and from the members of a stored JSON entry. One table ties each
 * boolean member to its default and its option field, and both directions loop over it; the two
 * string lists go through their own pair of helpers. Writing gives a default value no member, and
 * reading turns a missing member back into the default.
 */
#include "appcore/QvStoredSearchOptions.h"

#include <array>

namespace qv {
namespace {

// A new row is enough for reading and writing to handle another flag. Changing a default changes
// the meaning of stored entries, since those with the old default hold no member.
constexpr std::array<QvStoredFlag, 3> kFlags{{
    {"matchcase", true, &QvSearchOptions::bMatchCase},
    {"onefilesystem", false, &QvSearchOptions::bOneFileSystem},
    {"followlinks", true, &QvSearchOptions::bFollowLinks},
}};

// JsonCpp does not allow looking up a name in a value such as a string or number, so these give
// the shared null, which callers treat as a missing member.
const Json::Value& MemberOf(const Json::Value& entry, const char* szMember) {
    return entry.isObject() ? entry[szMember] : Json::Value::nullSingleton();
}

// The strings of an array member as a list, and back (no member for an empty list).
QvStringArray ReadStoredList(const Json::Value& entry, const char* szMember) {
    QvStringArray list;
    const Json::Value& items = MemberOf(entry, szMember);
    if (!items.isArray())
        return list;
    for (const Json::Value& item : items) {
        const char* pBegin = nullptr;
        const char* pEnd = nullptr;
        if (item.isString() && item.getString(&pBegin, &pEnd))
            list.Add(QvString(pBegin, static_cast<int>(pEnd - pBegin)));
    }
    return list;
}

void WriteStoredList(const QvStringArray& list, Json::Value& entry, const char* szMember) {
    if (list.GetCount() == 0) {
        // Removes a list left from an earlier write; an entry that is still null stays null.
        if (entry.isObject())
            entry.removeMember(szMember);
        return;
    }
    Json::Value items(Json::arrayValue);
    for (const QvString& item : list)
        items.append(item.ToUtf8String());
    entry[szMember] = std::move(items);
}

}  // namespace

std::span<const QvStoredFlag> StoredFlags() {
    return kFlags;
}

bool ReadStoredFlag(const QvStoredFlag& flag, const Json::Value& entry) {
    const Json::Value& value = MemberOf(entry, flag.szMember);
    return value.isBool() ? value.asBool() : flag.bDefault;
}

void WriteStoredFlag(const QvStoredFlag& flag, bool bValue, Json::Value& entry) {
    // For "matchcase", whose default is true, false writes the member and true removes it.
    if (bValue != flag.bDefault)
        entry[flag.szMember] = bValue;
    else if (entry.isObject())
        entry.removeMember(flag.szMember);
}

QvSearchOptions ReadStoredOptions(const Json::Value& entry) {
    QvSearchOptions options;
    options.arrPatternFilter = ReadStoredList(entry, kStoredPatterns);
    options.arrExcludeFilter = ReadStoredList(entry, kStoredExcludes);
    for (const QvStoredFlag& flag : kFlags)
        options.*flag.pOption = ReadStoredFlag(flag, entry);
    return options;
}

void WriteStoredOptions(const QvSearchOptions& options, Json::Value& entry) {
    WriteStoredList(options.arrPatternFilter, entry, kStoredPatterns);
    WriteStoredList(options.arrExcludeFilter, entry, kStoredExcludes);
    for (const QvStoredFlag& flag : kFlags)
        WriteStoredFlag(flag, options.*flag.pOption, entry);
}

}  // namespace qv
