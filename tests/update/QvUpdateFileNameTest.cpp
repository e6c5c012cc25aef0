/*
 * Checks how a download URL is turned into a file name that can be saved in one folder. One table
 * feeds SetupFileNameOf and compares names, with an empty result for URLs that yield none; a
 * separate test looks at the raw bytes PercentDecode returns.
 */
#include "update/QvUpdateFileName.h"

#include <gtest/gtest.h>

namespace {

// Order matters here. The query goes before the last slash is sought, or "/?x=/a" would give "a".
// Separators are cut again after decoding: "sub%2F.." becomes "sub/..", then "..", and names made
// of dots alone end up empty.
TEST(QvUpdateFileNameTest, TheLastSegmentDecodedAndReducedToAPlainName) {
    struct Case {
        const char16_t* szUrl;
        const char16_t* szName;  // empty: the step ends, nothing is saved
    } cases[] = {
        {u"http://h:8080/dir/Setup.bin", u"Setup.bin"},
        {u"http://h:8080/dir/Setup%201.0.exe", u"Setup 1.0.exe"},
        {u"http://h:8080/%E2%82%AC%c3%a9.bin", u"\u20AC\u00E9.bin"},
        {u"http://h:8080/Setup.bin?v=2#top", u"Setup.bin"},
        {u"http://h:8080/a%ZZ%4.bin%", u"a%ZZ%4.bin%"},
        // Whatever the URL holds, what is left never leaves the folder.
        {u"http://h:8080/a%5Cb%5CSetup.bin", u"Setup.bin"},
        {u"http://h:8080/a\\b\\Setup.bin", u"Setup.bin"},
        {u"http://h:8080/..%5C..%5Cevil.bin", u"evil.bin"},
        {u"http://h:8080/sub%2FSetup.bin", u"Setup.bin"},
        {u"http://h:8080/sub%2F..", u""},
        {u"http://h:8080/Setup.bin%00.txt", u"Setup.bin"},
        {u"http://h:8080/dir/", u""},
        {u"http://h:8080/dir/..", u""},
        {u"http://h:8080/dir/...", u""},
        {u"http://h:8080/dir/.", u""},
        {u"http://h:8080/%2E%2e", u""},
        {u"http://h:8080/x%5C", u""},
        {u"http://h:8080/x%5C..", u""},
        {u"http://h:8080/?x=/a", u""},
        {u"http://h:8080/.hidden", u".hidden"},
        {u"/Setup.bin", u""},
        {u"Setup.bin", u""},
        {u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QvString(c.szUrl).ToUtf8String());
        EXPECT_EQ(qv::SetupFileNameOf(QvString(c.szUrl)), QvString(c.szName));
    }
}

TEST(QvUpdateFileNameTest, BytesThatAreNotUtf8ComeBackAsTheSameBytes) {
    const QvString strName = qv::PercentDecode(QvString(u"a%FFb"));
    // The literal is split because a hex escape takes every hex digit after it, so "\xFFb" would
    // be read as one number.
    EXPECT_EQ(strName.ToUtf8String(), std::string("a\xFF"
                                                  "b"));
}

}  // namespace
