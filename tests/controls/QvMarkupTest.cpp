/*
 * Tests the parser for label markup, which is shown text followed by a META tag holding key and
 * value pairs. ParseMarkup yields the raw attributes as a map, with the shown text under the key
 * text, and ParseMarkupFormat yields text, weight and colours. Both return false when the tag is
 * missing or has no end.
 */
#include "controls/QvMarkup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using qv::ui::QvMarkupFormat;
using qv::ui::QvRgb;

QvString Text(const std::u16string& text) {
    return QvString(text);
}

std::string Utf8(const QvString& text) {
    return text.ToUtf8String();
}

TEST(QvMarkupTest, FormatFollowsTheGrammar) {
    struct Case {
        const char16_t* szMarkup;
        const char* szText;
        bool bBold;
        // nullopt means that the colour was absent or had too few parts, as in 1|2.
        std::optional<QvRgb> fg;
        std::optional<QvRgb> bg;
    };
    // Colour parts keep their low eight bits: 300 gives 44, -1 gives 255 and 256 gives 0. Parts
    // past the third are dropped, and of a repeated key the first counts. Keys are case-sensitive,
    // and a space before the colon spoils them. A closing bracket in the text before the tag, as
    // in x > y, costs the attributes but not the text.
    const Case cases[] = {
        {u"Welcome <META:\"bold\":true, \"fgcolor\":\"86|156|214\">", "Welcome ", true,
         QvRgb{86, 156, 214}, std::nullopt},
        {u"Welcome <META:\"fgcolor\":\"86|156|214\">", "Welcome ", false, QvRgb{86, 156, 214},
         std::nullopt},
        {u"a<META:\"bold\":True>", "a", false, std::nullopt, std::nullopt},
        {u"a<META:\"bold\":\"true\">", "a", true, std::nullopt, std::nullopt},
        {u"a<META:bold:true>", "a", true, std::nullopt, std::nullopt},
        {u"a<META:\"Bold\":true>", "a", false, std::nullopt, std::nullopt},
        {u"a<META:\"fgcolor\":\"300|0|0\">", "a", false, QvRgb{44, 0, 0}, std::nullopt},
        {u"a<META:\"fgcolor\":\"-1|256|511\">", "a", false, QvRgb{255, 0, 255}, std::nullopt},
        {u"a<META:\"fgcolor\":\" 12| 34 |56x\">", "a", false, QvRgb{12, 34, 56}, std::nullopt},
        {u"a<META:\"fgcolor\":\"1|2\">", "a", false, std::nullopt, std::nullopt},
        {u"a<META:\"fgcolor\":\"1|2|3|4\">", "a", false, QvRgb{1, 2, 3}, std::nullopt},
        {u"a<META:\"bgcolor\":\"7|8|9\">", "a", false, std::nullopt, QvRgb{7, 8, 9}},
        {u"shown <META:\"text\":\"other\", \"bold\":true>", "other", true, std::nullopt,
         std::nullopt},
        {u"a<META:\"fgcolor\":\"1|1|1\", \"fgcolor\":\"2|2|2\">", "a", false, QvRgb{1, 1, 1},
         std::nullopt},
        {u"x > y <META:\"bold\":true, \"fgcolor\":\"1|2|3\">", "x > y ", false, std::nullopt,
         std::nullopt},
        {u"a<META:\"bold\":true>\"fgcolor\":\"1|2|3\"", "a", true, std::nullopt, std::nullopt},
        {u"a<META:bold, \"fgcolor\":\"1|2|3\">", "a", false, QvRgb{1, 2, 3}, std::nullopt},
        {u"a<META:\"fgcolor\":\"1|2|3\":junk>", "a", false, QvRgb{1, 2, 3}, std::nullopt},
        {u"a<META:\"bold\" : true>", "a", false, std::nullopt, std::nullopt},
        {u"<META:>", "", false, std::nullopt, std::nullopt},
        {u"\uD55C\uAE00 <META:>", "\xED\x95\x9C\xEA\xB8\x80 ", false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(Text(c.szMarkup)));
        QvMarkupFormat format;
        ASSERT_TRUE(qv::ui::ParseMarkupFormat(Text(c.szMarkup), format));
        EXPECT_EQ(Utf8(format.strText), c.szText);
        EXPECT_EQ(format.bBold, c.bBold);
        EXPECT_EQ(format.fgColor, c.fg);
        EXPECT_EQ(format.bgColor, c.bg);
    }
}

TEST(QvMarkupTest, MarkupWithoutTagOrEndShowsNothing) {
    // The third has no closing bracket and the fourth has the tag in lower case, which does not
    // match.
    for (const char16_t* szMarkup :
         {u"plain text", u"", u"a <META:\"bold\":true", u"a <meta:\"bold\":true>"}) {
        SCOPED_TRACE(Utf8(Text(szMarkup)));
        QvMap<QvString, QvString> attrs;
        // The old entry shows that a failed parse clears the map rather than leaving it as it was.
        attrs.SetAt(Text(u"stale"), Text(u"x"));
        EXPECT_FALSE(qv::ui::ParseMarkup(Text(szMarkup), attrs));
        EXPECT_EQ(attrs.GetCount(), 0);
        QvMarkupFormat format;
        EXPECT_FALSE(qv::ui::ParseMarkupFormat(Text(szMarkup), format));
    }
}

TEST(QvMarkupTest, AttributesKeepQuotelessKeysAndValues) {
    QvMap<QvString, QvString> attrs;
    // Quotes are dropped wherever they stand, so the oddly quoted second key becomes fgcolor. The
    // entry lone has no colon and is not stored, which leaves bold, fgcolor, unknown and text:
    // four in all.
    ASSERT_TRUE(qv::ui::ParseMarkup(
        Text(u"T<META:\"bold\":true, \"\"fg\"color\":\"1|2|3\", unknown:\"v\", lone>"), attrs));
    QvString value;
    ASSERT_TRUE(attrs.Lookup(Text(u"bold"), value));
    EXPECT_EQ(Utf8(value), "true");
    ASSERT_TRUE(attrs.Lookup(Text(u"fgcolor"), value));
    EXPECT_EQ(Utf8(value), "1|2|3");
    ASSERT_TRUE(attrs.Lookup(Text(u"unknown"), value));
    EXPECT_EQ(Utf8(value), "v");
    ASSERT_TRUE(attrs.Lookup(Text(u"text"), value));
    EXPECT_EQ(Utf8(value), "T");
    EXPECT_EQ(attrs.GetCount(), 4);
}

}  // namespace
