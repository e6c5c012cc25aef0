/*
 * Checks the text searches that run over a raw header block and over an HTML body: the charset,
 * the content length and whether a page was cut off. Each table row pairs one input with its
 * result, nullopt meaning that nothing matched.
 */
#include "http/QvHttpResponseText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QvHttpResponseTextTest, HeaderPatternsCaptureTheFirstMatchIgnoringCase) {
    // The length needs exactly one space after the colon: none or two give no match, and a value
    // that is not a number is passed over, so the fourth row yields 4. An empty charset is
    // skipped, and a dot ends one, so my_set-2.0 gives my_set-2. Digits beyond 64 bits clamp to
    // UINT64_MAX.
    struct Case {
        std::string strHeaders;
        std::optional<std::u16string> charset;
        std::optional<std::uint64_t> length;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=EUC-KR\r\nContent-Length: 12\r\n\r\n",
         u"EUC-KR", 12},
        {"content-length: 7\r\nCONTENT-LENGTH: 9\r\n", std::nullopt, 7},
        {"Content-Length:7\r\nContent-Length:  8\r\n", std::nullopt, std::nullopt},
        {"Content-Length: x\r\nContent-Length: 4\r\n", std::nullopt, 4},
        {"Content-Type: a; charset=;\r\nX: charset=my_set-2.0\r\n", u"my_set-2", std::nullopt},
        {"Content-Length: 99999999999999999999999\r\n", std::nullopt, UINT64_MAX},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strHeaders);
        const auto charset = qvhttp::FindCharset(c.strHeaders);
        ASSERT_EQ(charset.has_value(), c.charset.has_value());
        if (charset) {
            EXPECT_EQ(charset->View(), *c.charset);
        }
        EXPECT_EQ(qvhttp::FindContentLength(c.strHeaders), c.length);
    }
}

TEST(QvHttpResponseTextTest, AVeryLongHeaderValueIsSearchedWithoutRunningOutOfStack) {
    // A matcher that recurses once per character, as common std::regex implementations do, would
    // exhaust its stack on two million of them.
    const std::string strHeaders = "X-Long: charset=" + std::string(2000000, 'a') + "\r\n";
    const auto charset = qvhttp::FindCharset(strHeaders);
    ASSERT_TRUE(charset.has_value());
    EXPECT_EQ(charset->GetLength(), 2000000);
    EXPECT_FALSE(qvhttp::FindContentLength(strHeaders).has_value());
}

TEST(QvHttpResponseTextTest, CutOffHtmlHasAnOpeningTagAndNoClosingOne) {
    // Tags match in any letter case. Their order does not matter, and html with an attribute is
    // not taken as an opening tag.
    struct Case {
        const char16_t* szText;
        bool bCutOff;
    } cases[] = {
        {u"<html><body>", true},
        {u"<HtMl>text", true},
        {u"<html></HTML>", false},
        {u"</html><html>", false},
        {u"plain text", false},
        {u"<html lang=ko>", false},
        {u"", false},
    };
    for (const Case& c : cases) {
        // A failing row is named by its text length only, such as 12 for the first; 10 and 13 each
        // occur twice.
        SCOPED_TRACE(std::u16string_view(c.szText).size());
        EXPECT_EQ(qvhttp::IsCutOffHtml(QvString(c.szText)), c.bCutOff);
    }
}

}  // namespace
