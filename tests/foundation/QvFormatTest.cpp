#include "foundation/QvFormat.h"

#include <gtest/gtest.h>

#include <climits>

#include "foundation/QvFixedString.h"
#include "foundation/QvString.h"

namespace {

std::string Utf8(const std::u16string& s) {
    return QvString(s).ToUtf8String();
}

TEST(QvFormatTest, Conversions) {
    const QvString name(u"report.txt");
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

TEST(QvFormatTest, PrecisionPatternBuiltByAFormat) {
    const std::u16string pattern = qv::FormatText(u"[%%.%dd]", 2);
    EXPECT_EQ(pattern, u"[%.2d]");
    EXPECT_EQ(qv::FormatText(pattern, 7), u"[07]");
}

TEST(QvFixedStringTest, CutsToItsCapacity) {
    QvFixedString<5> byte;
    byte.Format(u"%X", 255);
    EXPECT_EQ(byte.View(), u"FF");

    QvFixedString<5> cut;
    cut.Format(u"%s", u"abcdefgh");
    EXPECT_EQ(cut.View(), u"abcd");
    EXPECT_EQ(cut.GetLength(), 4);

    QvFixedString<16> path;
    path.Set(u"/opt/app/bin");
    EXPECT_EQ(path.ReverseFind(u'/'), 8);
    EXPECT_EQ(path.Left(4).View(), u"/opt");
    EXPECT_EQ(path.Left(40).View(), u"");
    QvFixedString<16> copy;
    copy = path;
    EXPECT_EQ(copy.View(), path.View());
}

}  // namespace
