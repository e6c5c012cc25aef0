// What the exchange takes from a response: the two header values, the decoded text, the cut-off
// test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "foundation/QvString.h"

namespace qvhttp {

// The first "charset=NAME" in the raw headers, ignoring case; none when absent.
std::optional<QvString> FindCharset(std::string_view rawHeaders);

// The first "Content-Length: DIGITS" in the raw headers, ignoring case; none when absent.
// Values past the range saturate.
std::optional<std::uint64_t> FindContentLength(std::string_view rawHeaders);

// The body up to its first zero byte: UTF-8 when the charset starts with "utf-8" in any case,
// otherwise ISO-8859-1 (each byte is the code point of the same value).
QvString DecodeBody(const unsigned char* pBytes, std::size_t nCount, const QvString& strCharset);

// True when the text holds "<html>" but not "</html>", both ignoring case.
bool IsCutOffHtml(const QvString& strText);
// The same test on raw bytes up to the first zero byte, as their decoded text would give it,
// without decoding them.
bool IsCutOffHtml(const unsigned char* pBytes, std::size_t nCount);

}  // namespace qvhttp
