// JSON text to and from jsoncpp values, keeping every byte of the strings.
#pragma once

#include <json/json.h>

#include <string>
#include <string_view>

namespace qv {

// One line without indentation followed by a line feed, members in ascending key order, as
// Json::FastWriter lays it out. Bytes of strings that are not valid UTF-8 are written as they
// are (FastWriter would turn them into U+FFFD), so names that are not UTF-8 come back intact.
std::string WriteCompactJson(const Json::Value& value);

// The same, indented by three blanks, one member or element a line.
std::string WriteStyledJson(const Json::Value& value);

// Json::Reader with comments collected. On failure root holds what was read before the error
// and the result is false; a document nested too deeply fails the same way.
bool ParseJson(std::string_view text, Json::Value& root);

}  // namespace qv
