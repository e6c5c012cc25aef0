/*
 * Reads server replies without exceptions for missing or mistyped members. ParseReply turns the
 * received buffer into text and JSON, and Member and TextOf then pick values out, falling back to
 * null and to an empty text. FormatCodeMessage uses both to build a failure message.
 */
#include "update/QvUpdateReply.h"

#include "jsonstore/QvJsonText.h"

namespace qv {

QvString FromUtf8(const std::string& text) {
    QvString strText;
    strText.AssignUtf8(text.c_str(), static_cast<int>(text.size()));
    return strText;
}

// The result refers into value or to a shared static null, so value must outlive it. Because null
// is no object, calls can be nested without checking each level.
const Json::Value& Member(const Json::Value& value, const char* szKey) {
    static const Json::Value kNull;
    if (!value.isObject())
        return kNull;
    const Json::Value* pMember = value.find(szKey, szKey + std::char_traits<char>::length(szKey));
    return pMember != nullptr ? *pMember : kNull;
}

bool TextOf(const Json::Value& value, std::string& strText) {
    // Cleared first, so a caller that ignores the result gets an empty text and not an old one.
    strText.clear();
    if (value.isString() || value.isNumeric() || value.isBool()) {
        strText = value.asString();
        return true;
    }
    return false;
}

bool ParseReply(const void* pRecvData, int nRecvLen, QvString& strText, Json::Value& reply) {
    // The length counts UTF-16 units, not bytes, and is ignored when the pointer is null.
    strText =
        QvString(static_cast<const char16_t*>(pRecvData), pRecvData != nullptr ? nRecvLen : 0);
    return ParseJson(strText.ToUtf8String(), reply);
}

// The format needs two %s, the code first and the message second; a reply without "msg" leaves the
// second one empty.
QvString FormatCodeMessage(const char16_t* szFormat, const Json::Value& reply,
                           const std::string& strCode) {
    std::string strMsg;
    TextOf(Member(reply, "msg"), strMsg);
    QvString strText;
    strText.Format(szFormat, FromUtf8(strCode), FromUtf8(strMsg));
    return strText;
}

}  // namespace qv
