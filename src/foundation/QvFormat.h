// printf-style formatting of UTF-16 format texts with typed arguments.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

class QvString;

namespace qv {

// One argument of a format call. Arguments are captured by type, so a conversion that does
// not fit its argument prints something sensible instead of reading the wrong bytes.
class QvFormatArg {
public:
    enum class Kind { Signed, Unsigned, Double, Text, Pointer };

    template <typename T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
    QvFormatArg(T v) : m_kind(Kind::Signed), m_nBits(sizeof(T) * 8), m_i(v) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_signed_v<T>, int> = 0>
    QvFormatArg(T v) : m_kind(Kind::Unsigned), m_nBits(sizeof(T) * 8), m_u(v) {}
    QvFormatArg(double v) : m_kind(Kind::Double), m_d(v) {}
    QvFormatArg(const char16_t* s) : m_kind(Kind::Text), m_s(s) {}
    QvFormatArg(char16_t* s) : m_kind(Kind::Text), m_s(s) {}
    QvFormatArg(const std::u16string& s) : m_kind(Kind::Text), m_s(s.c_str()) {}
    QvFormatArg(const QvString& s);
    QvFormatArg(const void* p) : m_kind(Kind::Pointer), m_p(p) {}

    Kind GetKind() const { return m_kind; }
    int GetBits() const { return m_nBits; }
    std::int64_t AsSigned() const;
    std::uint64_t AsUnsigned() const;
    double AsDouble() const;
    const char16_t* AsText() const { return m_kind == Kind::Text ? m_s : nullptr; }
    const void* AsPointer() const { return m_kind == Kind::Pointer ? m_p : nullptr; }

private:
    Kind m_kind;
    int m_nBits = 64;
    union {
        std::int64_t m_i;
        std::uint64_t m_u;
        double m_d;
        const char16_t* m_s;
        const void* m_p;
    };
};

// Appends the formatted text to out. Conversions: d i u x X o c s f F e E g G p %, with the
// flags - + blank # 0, a width and a precision (either may be *; a negative * precision is
// none). The length modifiers hh h l ll j z t (and q, I, I32, I64) make an integer conversion
// read its argument as that type, as printf does: "%hd" of 65537 is 1; without one an integer
// keeps its own type. Missing arguments format as 0 or as the empty text. The result is never
// cut.
void FormatAppend(std::u16string& out, std::u16string_view format, const QvFormatArg* args,
                  std::size_t count);

template <typename... Args>
std::u16string FormatText(std::u16string_view format, const Args&... args) {
    const std::array<QvFormatArg, sizeof...(Args)> packed{QvFormatArg(args)...};
    std::u16string out;
    FormatAppend(out, format, packed.data(), packed.size());
    return out;
}

}  // namespace qv
