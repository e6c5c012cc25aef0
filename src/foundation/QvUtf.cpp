#include "foundation/QvUtf.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qv {
namespace {

// Length of the valid sequence starting at bytes[0], or 0 when it is not valid UTF-8.
// On success cp holds the code point.
std::size_t DecodeOne(const unsigned char* b, std::size_t avail, char32_t& cp) {
    const unsigned char c = b[0];
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    std::size_t len;
    char32_t min;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (avail < len)
        return 0;
    for (std::size_t i = 1; i < len; ++i) {
        if ((b[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

template <typename Sink>
void Decode(const char* bytes, std::size_t count, Sink&& put) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t i = 0;
    while (i < count) {
        if (b[i] < 0x80) {
            put(static_cast<char16_t>(b[i++]));
            continue;
        }
        char32_t cp = 0;
        const std::size_t len = DecodeOne(b + i, count - i, cp);
        if (len == 0) {
            put(static_cast<char16_t>(kEscapedByteBase + b[i]));
            ++i;
        } else if (cp >= 0x10000) {
            cp -= 0x10000;
            put(static_cast<char16_t>(0xD800 + (cp >> 10)));
            put(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
            i += len;
        } else {
            put(static_cast<char16_t>(cp));
            i += len;
        }
    }
}

// Writes the code point at p and returns the position after it.
char* PutCodePoint(char* p, char32_t cp) {
    if (cp < 0x80) {
        *p++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *p++ = static_cast<char>(0xC0 | (cp >> 6));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (cp >> 12));
        *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (cp >> 18));
        *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return p;
}

bool IsHigh(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Texts are mostly ASCII: a block of it is tested and narrowed whole, which the compiler does
// with a few vector instructions.
constexpr std::size_t kBlock = 16;

bool IsAsciiBlock(const char16_t* units) {
    char16_t any = 0;
    for (std::size_t k = 0; k < kBlock; ++k)
        any = static_cast<char16_t>(any | units[k]);
    return any < 0x80;
}

void NarrowBlock(char* p, const char16_t* units) {
    // Narrowed into a block of its own, which the output cannot overlap, then stored at once.
    char block[kBlock];
    for (std::size_t k = 0; k < kBlock; ++k)
        block[k] = static_cast<char>(units[k]);
    std::memcpy(p, block, kBlock);
}

// Writes the units from i up to end (one more when a pair crosses it); returns where it stopped.
char* PutUnits(char* p, const char16_t* units, std::size_t& i, std::size_t end, std::size_t count) {
    for (; i < end; ++i) {
        const char16_t u = units[i];
        if (u < 0x80) {
            *p++ = static_cast<char>(u);
        } else if (IsHigh(u) && i + 1 < count && IsLow(units[i + 1])) {
            const char32_t cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            p = PutCodePoint(p, cp);
            ++i;
        } else if (u >= kEscapedByteBase + 0x80 && u <= kEscapedByteBase + 0xFF) {
            *p++ = static_cast<char>(u - kEscapedByteBase);
        } else if (IsHigh(u) || IsLow(u)) {
            p = PutCodePoint(p, 0xFFFD);
        } else {
            p = PutCodePoint(p, u);
        }
    }
    return p;
}

}  // namespace

void AppendUtf8AsUtf16(std::u16string& out, const char* bytes, std::size_t count) {
    // Never more units than bytes; write in place, then cut to what was written.
    const std::size_t start = out.size();
    out.resize(start + count);
    char16_t* p = out.data() + start;
    Decode(bytes, count, [&p](char16_t u) { *p++ = u; });
    out.resize(static_cast<std::size_t>(p - out.data()));
}

std::size_t Utf16LengthOfUtf8(const char* bytes, std::size_t count) {
    std::size_t n = 0;
    Decode(bytes, count, [&n](char16_t) { ++n; });
    return n;
}

void DecodeUtf8Into(char16_t* out, const char* bytes, std::size_t count) {
    Decode(bytes, count, [&out](char16_t u) { *out++ = u; });
}

void AppendUtf16AsUtf8(std::string& out, const char16_t* units, std::size_t count) {
    // At most three bytes a unit (a surrogate pair takes four bytes for two units).
    const std::size_t start = out.size();
    out.resize(start + 3 * count);
    char* p = out.data() + start;
    for (std::size_t i = 0; i < count;) {
        if (i + kBlock <= count && IsAsciiBlock(units + i)) {
            NarrowBlock(p, units + i);
            p += kBlock;
            i += kBlock;
            continue;
        }
        // A block with anything else in it goes unit by unit.
        p = PutUnits(p, units, i, std::min(i + kBlock, count), count);
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

bool IsValidUtf8(const char* bytes, std::size_t count) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t i = 0;
    while (i < count) {
        if (b[i] < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t len = DecodeOne(b + i, count - i, cp);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

bool HasLoneSurrogate(const char16_t* units, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (IsHigh(units[i]) && i + 1 < count && IsLow(units[i + 1])) {
            ++i;
        } else if (IsHigh(units[i]) || IsLow(units[i])) {
            return true;
        }
    }
    return false;
}

}  // namespace qv
