// Lossless conversions between UTF-8 byte strings and UTF-16 texts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

// First unit of the lone surrogates that carry bytes which are not part of valid UTF-8.
inline constexpr char16_t kEscapedByteBase = 0xDC00;

// Appends the UTF-16 form of the bytes. A byte that does not start a valid, complete UTF-8
// sequence becomes U+DC00 + byte, so Utf16ToUtf8 restores it.
void AppendUtf8AsUtf16(std::u16string& out, const char* bytes, std::size_t count);

// Appends the UTF-8 form of the units. U+DC80..U+DCFF alone become the byte they carry;
// any other lone surrogate becomes U+FFFD.
void AppendUtf16AsUtf8(std::string& out, const char16_t* units, std::size_t count);

// Number of UTF-16 units the bytes decode to, with the same escaping rule.
std::size_t Utf16LengthOfUtf8(const char* bytes, std::size_t count);

// Writes the UTF-16 form into out, which has room for Utf16LengthOfUtf8 units.
void DecodeUtf8Into(char16_t* out, const char* bytes, std::size_t count);

// True when the bytes are valid UTF-8 (no escaping would be needed).
bool IsValidUtf8(const char* bytes, std::size_t count);

// True when the units hold a lone surrogate (a text whose UTF-8 form is not valid UTF-8).
bool HasLoneSurrogate(const char16_t* units, std::size_t count);

inline std::u16string Utf8ToUtf16(std::string_view bytes) {
    std::u16string out;
    AppendUtf8AsUtf16(out, bytes.data(), bytes.size());
    return out;
}

inline std::string Utf16ToUtf8(std::u16string_view units) {
    std::string out;
    AppendUtf16AsUtf8(out, units.data(), units.size());
    return out;
}

}  // namespace qv
