// The members of a stored search that keep what it was asked besides its folder, sub-folder
// choice and three filter kinds. Each is there only when it is not the default, so that an entry
// of a plain search is what it always was, and a copy that does not know them (it reads the
// members it knows) runs the plain search.
#pragma once

#include <json/value.h>

#include <span>

#include "search/QvSearchOptions.h"

namespace qv {

// Arrays of strings, present only when they hold one.
inline constexpr const char* kStoredPatterns = "filternamepattern";
inline constexpr const char* kStoredExcludes = "filterexcludedir";

// The check boxes: their members, the value an entry without the member has, the option.
struct QvStoredFlag {
    const char* szMember;
    bool bDefault;
    bool QvSearchOptions::*pOption;
};
std::span<const QvStoredFlag> StoredFlags();
// The flag's value in the entry, and the member set (or removed, for the default).
bool ReadStoredFlag(const QvStoredFlag& flag, const Json::Value& entry);
void WriteStoredFlag(const QvStoredFlag& flag, bool bValue, Json::Value& entry);

// The options of an entry (a JSON object; anything else has none): a missing member, or one
// of another type, is the default; strings of an array that are not strings are left out.
QvSearchOptions ReadStoredOptions(const Json::Value& entry);

// Writes the options into the entry (an object, or a null that becomes one): the members of
// those that are not the default, and none of those that are.
void WriteStoredOptions(const QvSearchOptions& options, Json::Value& entry);

}  // namespace qv
