// Reading the servers' replies for the update chain: members that never throw, their string
// values, and the texts of the failure boxes.
#pragma once

#include <json/json.h>

#include <string>

#include "foundation/QvString.h"

namespace qv {

QvString FromUtf8(const std::string& text);

// The member of an object, or null; never throws, whatever the value holds.
const Json::Value& Member(const Json::Value& value, const char* szKey);

// The string value of a member: a text as it is, a number or truth value written out. False
// for a missing or null member, and for an object or array, which have no string value.
bool TextOf(const Json::Value& value, std::string& strText);

// The UTF-16 text of a reply and its JSON; false when it does not parse.
bool ParseReply(const void* pRecvData, int nRecvLen, QvString& strText, Json::Value& reply);

// szFormat with the code and the reply's "msg".
QvString FormatCodeMessage(const char16_t* szFormat, const Json::Value& reply,
                           const std::string& strCode);

}  // namespace qv
