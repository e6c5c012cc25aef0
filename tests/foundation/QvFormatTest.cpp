/*
 * Checks the UTF-16 formatter in two ways: against results written out by hand, and against the C
 * library's snprintf given the same format and arguments. For the second way, small helpers turn
 * each argument into the form the formatter takes, and both results are kept side by side for
 * comparison. Further tests cover limits on widths and precisions taken from arguments, a format
 * that builds another format, and the fixed-capacity string that cuts formatted text to fit.
 */
#include "foundation/QvFormat.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "foundation/QvFixedString.h"
#include "foundation/QvString.h"

namespace {

// Failure traces and comparisons with snprintf need bytes, so UTF-16 results go through QvString's
// UTF-8 conversion.
std::string Utf8(const std::u16string& s) {
    return QvString(s).ToUtf8String();
}

TEST(QvFormatTest, Conversions) {
    const QvString name(u"report.txt");
    // Besides ordinary conversions the table fixes the odd inputs: a missing argument prints
    // nothing, a null string prints (null), a number given to %s prints as digits, text given to
    // %d prints 0, and a lone % at the end stays. Zero with precision 0 gives no digits at all.
    struct Case {
        std::u16string got;
        const char16_t* expected;
    } const cases[] = {
        {qv::FormatText(u"%s\\%s", u"C:", name), u"C:\\report.txt"},
        {qv::FormatText(u"File [%04d] %s", 7, u"x"), u"File [0007] x"},
        {qv::FormatText(u"[%02u:%02u:%02u:%03u]", 9u, 5u, 3u, 7u), u"[09:05:03:007]"},
        {qv::FormatText(u"%d|%i|%+d|% d|%-4d|%4d|%04d", -5, 3, 3, 3, 3, 3, -3),
         u"-5|3|+3| 3|3   |   3|-003"},
        {qv::FormatText(u"%u %X %x %#x %o", -1, 255, 255, 255, 8), u"4294967295 FF ff 0xff 10"},
        {qv::FormatText(u"%X%X%X", 0x0A, 0x1B, 0), u"A1B0"},
        {qv::FormatText(u"%c%d", u'A', 12), u"A12"},
        {qv::FormatText(u"[%.2d] [%.3d] [%.0d]", 5, 12, 0), u"[05] [012] []"},
        {qv::FormatText(u"%f %.2f %8.3f", 1.5, 2.345, -1.0), u"1.500000 2.35   -1.000"},
        {qv::FormatText(u"100%% %s", u"done"), u"100% done"},
        {qv::FormatText(u"%5s|%-5s|%.2s", u"ab", u"ab", u"abc"), u"   ab|ab   |ab"},
        {qv::FormatText(u"%*d|%.*d", 4, 1, 3, 2), u"   1|002"},
        {qv::FormatText(u"%ld %lld %I64d %lu", 1L, LLONG_MIN, 2LL, 3UL),
         u"1 -9223372036854775808 2 3"},
        {qv::FormatText(u"%d %s", 1), u"1 "},
        {qv::FormatText(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)"},
        {qv::FormatText(u"%s=%d", 42, u"x"), u"42=0"},
        {qv::FormatText(u"tail %"), u"tail %"},
        {qv::FormatText(u"caf\u00E9 %s", u"\u20AC"), u"caf\u00E9 \u20AC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.expected));
        EXPECT_EQ(c.got, c.expected);
    }
}

// Widens unit by unit, which is right for the ASCII formats and texts used here but does not
// decode UTF-8.
std::u16string Widen(const char* text) {
    return std::u16string(text, text + std::strlen(text));
}

// Texts go to the C library as bytes and to our formatter as UTF-16.
template <typename T>
const T& ForQv(const T& value) {
    // Arguments that both formatters take alike pass through unchanged. The overloads below win
    // for C strings and long double because a non-template is preferred on an equal match.
    return value;
}
std::u16string ForQv(const char* text) {
    return Widen(text);
}
// The value used, 2.25, is exact in a double, so narrowing cannot change the printed digits.
double ForQv(long double value) {
    return static_cast<double>(value);
}
// Copies one unit per wide character, so it suits only characters that fit in a single UTF-16
// unit.
std::u16string ForQv(const wchar_t* text) {
    return std::u16string(text, text + std::wcslen(text));
}

struct LikePrintf {
    const char* szFormat;
    std::string expected;
    std::u16string got;
};

// Runs snprintf first and uses its output as the expected text. The result must stay under 256
// characters, since snprintf cuts anything longer and the comparison would then fail.
template <typename... Args>
LikePrintf Like(const char* szFormat, Args... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, szFormat, args...);
    return {szFormat, buffer, qv::FormatText(Widen(szFormat), ForQv(args)...)};
}

TEST(QvFormatTest, LengthModifiersAndNegativePrecisionsFollowPrintf) {
    // Stays a short on its way into FormatText, while snprintf receives it promoted to int.
    const short sMin = SHRT_MIN;
    // Length modifiers reduce the value before printing: 65537 under %hd becomes 1, 40000 becomes
    // -25536, and -129 under %hhd becomes 127. 256 under %.0hhd becomes 0 and so prints nothing. A
    // negative precision from a star counts as no precision given.
    const LikePrintf cases[] = {
        Like("%hd", 65537),
        Like("%hd|%hd|%hd", 40000, -40000, sMin),
        Like("%hu|%hx|%ho", 65537u, -1, 65536 + 8),
        Like("%hhu|%hhd|%hhd|%hhx", 257u, 200, -129, -1),
        Like("%hhX|%#hho", 0x1FF, 9),
        Like("%ld|%lu|%lx", LONG_MIN, ULONG_MAX, -1L),
        Like("%lld|%llu|%llX", LLONG_MIN, ULLONG_MAX, -2LL),
        Like("%zu|%zd|%zx", SIZE_MAX, static_cast<ssize_t>(-1), static_cast<std::size_t>(255)),
        Like("%jd|%ju", INTMAX_MIN, UINTMAX_MAX),
        Like("%td|%tx", static_cast<std::ptrdiff_t>(-7), static_cast<std::ptrdiff_t>(4096)),
        Like("%5hd|%-6hhd|%+hd|%07hd", 65537, 130, 65535, -70000),
        Like("%.3hd|%.0hhd|%.0hd", 65537, 256, 65536),
        Like("%lf|%Lf|%lc|%ls", 1.5, static_cast<long double>(2.25), static_cast<wint_t>('A'),
             L"wide"),
        Like("%.*d", -1, 0),
        Like("%.*d|%.*d", -5, 42, -1, -42),
        Like("%08.*d|%-8.*d|", -1, 42, -3, 42),
        Like("%.*s|%.*s|%.*s", -1, "whole text", 4, "whole text", 0, "x"),
        Like("%.*f|%.*e|%.*g", -1, 3.25, -2, 1234.5, -1, 0.0001234),
        Like("%.d|%.s|%.f", 0, "x", 2.5),
    };
    for (const LikePrintf& c : cases) {
        SCOPED_TRACE(c.szFormat);
        EXPECT_EQ(Utf8(c.got), c.expected);
    }
}

TEST(QvFormatTest, StarWidthsAndPrecisionsOutOfRangeAreBounded) {
    // INT_MIN cannot be negated, and a width of billions would ask for gigabytes.
    EXPECT_EQ(qv::FormatText(u"%*d|", INT_MIN, 7).size(), 999999u + 1);
    // 5000000000 does not fit in 32 bits, and simple truncation would give 705032704. The width is
    // held at 999999, and the bar adds one more unit.
    EXPECT_EQ(qv::FormatText(u"%*d|", 5000000000LL, 7).size(), 999999u + 1);
    EXPECT_EQ(qv::FormatText(u"%.*d", 5000000000LL, 7).size(), 999999u);
    // The minus flag and a negative star width both ask for left alignment and do not cancel out:
    // width 3 gives the digit and two blanks.
    EXPECT_EQ(qv::FormatText(u"%-*d|", -3, 7), u"7  |");
}

TEST(QvFormatTest, PrecisionPatternBuiltByAFormat) {
    // The doubled percent becomes a literal one and %d becomes 2, so the output is itself a usable
    // format.
    const std::u16string pattern = qv::FormatText(u"[%%.%dd]", 2);
    EXPECT_EQ(pattern, u"[%.2d]");
    EXPECT_EQ(qv::FormatText(pattern, 7), u"[07]");
}

TEST(QvFixedStringTest, CutsToItsCapacity) {
    QvFixedString<5> byte;
    byte.Format(u"%X", 255);
    EXPECT_EQ(byte.View(), u"FF");

    // The capacity of 5 counts the terminator, which leaves room for four units of text.
    QvFixedString<5> cut;
    cut.Format(u"%s", u"abcdefgh");
    EXPECT_EQ(cut.View(), u"abcd");
    EXPECT_EQ(cut.GetLength(), 4);

    QvFixedString<16> path;
    path.Set(u"/opt/app/bin");
    EXPECT_EQ(path.ReverseFind(u'/'), 8);
    EXPECT_EQ(path.Left(4).View(), u"/opt");
    // A count beyond the text gives an empty result here, whereas QvString's Left returns the
    // whole text.
    EXPECT_EQ(path.Left(40).View(), u"");
    QvFixedString<16> copy;
    copy = path;
    EXPECT_EQ(copy.View(), path.View());
}

}  // namespace
