/*
 * Reads the charset and length out of a raw header block with one shared linear search, turns body
 * bytes into text, and tests whether an HTML page lost its end. The functions keep no state.
 * Decoding and the byte form of the HTML test both stop at the first zero byte, so they judge the
 * same stretch of the body; change one and the other must follow.
 */
#include "http/QvHttpResponseText.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace qvhttp {

namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Same captures as searching for "prefix{[class]+}" ignoring case, first match only, in linear
// time: a regular-expression engine recurses per matched character and a header line can be
// long enough to overflow a worker's stack.
template <typename Pred>
std::optional<std::string_view> FirstCapture(std::string_view text, std::string_view lowerPrefix,
                                             Pred inClass) {
    // The strict comparison leaves at least one character after the prefix, as a capture may not
    // be empty.
    for (std::size_t at = 0; at + lowerPrefix.size() < text.size(); ++at) {
        std::size_t i = 0;
        while (i < lowerPrefix.size() && LowerAscii(text[at + i]) == lowerPrefix[i])
            ++i;
        if (i < lowerPrefix.size())
            continue;
        const std::size_t begin = at + i;
        std::size_t end = begin;
        while (end < text.size() && inClass(text[end]))
            ++end;
        // A prefix with nothing usable behind it does not end the search: "charset=;charset=utf-8"
        // skips the first match and yields "utf-8".
        if (end > begin)
            return text.substr(begin, end - begin);
    }
    return std::nullopt;
}

char16_t LowerUnit(char16_t unit) {
    return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

bool ContainsIgnoringCase(std::u16string_view text, std::u16string_view lowerNeedle) {
    const auto it = std::search(text.begin(), text.end(), lowerNeedle.begin(), lowerNeedle.end(),
                                [](char16_t a, char16_t b) { return LowerUnit(a) == b; });
    return it != text.end();
}

// Bytes of ASCII letters map to the same units in both decodings, and no other byte decodes
// to one, so the search can run on the bytes.
bool BytesContainIgnoringCase(std::string_view bytes, std::string_view lowerNeedle) {
    // Jumps from one '<' to the next, so the needle must start with '<' or matches are missed.
    for (std::size_t at = bytes.find('<'); at != std::string_view::npos;
         at = bytes.find('<', at + 1)) {
        // Near the end the candidate may be shorter than the needle; the four-iterator std::equal
        // then returns false instead of reading past the bytes.
        const std::string_view candidate = bytes.substr(at, lowerNeedle.size());
        if (std::equal(candidate.begin(), candidate.end(), lowerNeedle.begin(), lowerNeedle.end(),
                       [](char a, char b) { return LowerAscii(a) == b; }))
            return true;
    }
    return false;
}

}  // namespace

std::optional<QvString> FindCharset(std::string_view rawHeaders) {
    const auto capture = FirstCapture(rawHeaders, "charset=", IsNameChar);
    if (!capture)
        return std::nullopt;
    return QvString(capture->data(), static_cast<int>(capture->size()));
}

std::optional<std::uint64_t> FindContentLength(std::string_view rawHeaders) {
    const auto capture = FirstCapture(rawHeaders, "content-length: ", IsDigit);
    if (!capture)
        return std::nullopt;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (const char digit : *capture) {
        const auto d = static_cast<std::uint64_t>(digit - '0');
        // Tests before multiplying, so value * 10 + d cannot wrap. With value 1844674407370955161,
        // a next digit 5 gives exactly the 64-bit maximum, while 6 lowers the quotient to
        // 1844674407370955160 and saturates.
        if (value > (kMax - d) / 10)
            return kMax;
        value = value * 10 + d;
    }
    return value;
}

QvString DecodeBody(const unsigned char* pBytes, std::size_t nCount, const QvString& strCharset) {
    if (pBytes == nullptr)
        return QvString(u"");
    const auto* end = static_cast<const unsigned char*>(std::memchr(pBytes, 0, nCount));
    const std::size_t n = end != nullptr ? static_cast<std::size_t>(end - pBytes) : nCount;
    const std::u16string_view charset = strCharset.View();
    // A needle of five units in a piece of five can match only at its start, so this is a prefix
    // test: "UTF-8" passes, "utf8" does not.
    if (charset.size() >= 5 && ContainsIgnoringCase(charset.substr(0, 5), u"utf-8")) {
        return QvString(reinterpret_cast<const char*>(pBytes), static_cast<int>(n));
    }
    // Widening each unsigned byte is the whole ISO-8859-1 decoding: 0xE9 becomes U+00E9. A signed
    // char would turn it into 0xFFE9.
    std::u16string text(n, u'\0');
    std::copy(pBytes, pBytes + n, text.begin());
    return QvString(std::u16string_view(text));
}

bool IsCutOffHtml(const unsigned char* pBytes, std::size_t nCount) {
    if (pBytes == nullptr)
        return false;
    const auto* end = static_cast<const unsigned char*>(std::memchr(pBytes, 0, nCount));
    const std::string_view bytes(reinterpret_cast<const char*>(pBytes),
                                 end != nullptr ? static_cast<std::size_t>(end - pBytes) : nCount);
    // "</html>" does not count as an opening tag, because '/' follows its '<'; a text with only
    // the closing tag is therefore not cut off.
    return BytesContainIgnoringCase(bytes, "<html>") && !BytesContainIgnoringCase(bytes, "</html>");
}

bool IsCutOffHtml(const QvString& strText) {
    return ContainsIgnoringCase(strText.View(), u"<html>") &&
           !ContainsIgnoringCase(strText.View(), u"</html>");
}

}  // namespace qvhttp
