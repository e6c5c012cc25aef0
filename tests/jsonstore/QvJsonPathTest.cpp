/*
 * Feeds path texts to ParseJsonPath and compares the returned segments, each a name with one
 * index, against a table. The table fixes how odd input is read: outer blanks are dropped, an
 * empty name between two dots is kept, and a second bracket after the first is ignored.
 */
#include "jsonstore/QvJsonPath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Segment {
    std::string name;
    // -1 means no index: no bracket, an unclosed one, or a negative number such as [-5]. Empty or
    // non-numeric brackets give 0, and too large a number stops at 2147483647.
    int index;
};

TEST(QvJsonPathTest, CutsSegmentsAndReadsOneIndexEach) {
    struct Case {
        const char16_t* path;
        std::vector<Segment> expected;
    } cases[] = {
        {u"", {}},
        {u"   ", {}},
        {u"applastpos.left", {{"applastpos", -1}, {"left", -1}}},
        {u"  applastpos.left  ", {{"applastpos", -1}, {"left", -1}}},
        {u"historysearch[2].filterfilename[0]", {{"historysearch", 2}, {"filterfilename", 0}}},
        {u"a..b", {{"a", -1}, {"", -1}, {"b", -1}}},
        {u"items[3", {{"items", -1}}},
        {u"items[]", {{"items", 0}}},
        {u"items[x]", {{"items", 0}}},
        {u"items[ 7x]", {{"items", 7}}},
        {u"items[+4]", {{"items", 4}}},
        {u"items[-1]", {{"items", -1}}},
        {u"items[-5]", {{"items", -1}}},
        {u"items[2][3]", {{"items", 2}}},
        {u"items[99999999999]", {{"items", 2147483647}}},
        {u"[4]", {{"", 4}}},
        {u"]a[", {{"]a", -1}}},
        {u"gr\u00F6\u00DFe[1]",
         {{"gr\xC3\xB6\xC3\x9F"
           "e",
           1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(QvString(c.path).ToUtf8String()));
        const std::vector<QvJsonPathSegment> segments = ParseJsonPath(QvString(c.path));
        // Must be an ASSERT, because the loop below indexes expected by the size of segments.
        ASSERT_EQ(segments.size(), c.expected.size());
        for (std::size_t i = 0; i < segments.size(); ++i) {
            EXPECT_EQ(segments[i].strName, c.expected[i].name);
            EXPECT_EQ(segments[i].nIndex, c.expected[i].index);
        }
    }
}

}  // namespace
