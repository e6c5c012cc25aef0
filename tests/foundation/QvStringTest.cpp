/*
 * Pins down the behaviour of the UTF-16 string class, its conversion to and from UTF-8, and the
 * splitting of text into a string array. The first tests separate a string that was never set from
 * one holding empty text, then cover pieces, searches, edits and capacity. The conversion tests
 * require that bytes which are not valid UTF-8 come back unchanged, and they move each awkward
 * sequence across block boundaries. Results are mostly compared as plain std::u16string or
 * std::string values, so a failure prints readable text.
 */
#include "foundation/QvString.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/QvStringArray.h"
#include "foundation/QvUtf.h"

namespace {

std::u16string Units(const QvString& s) {
    return std::u16string(s.View());
}

TEST(QvStringTest, UnsetAndEmptyAreDifferent) {
    const QvString unset;
    EXPECT_FALSE(unset.HoldsText());
    // An unset string still reads as empty text. Only HoldsText and Equals tell the two states
    // apart.
    EXPECT_EQ(unset.GetString(), std::u16string_view(u""));
    EXPECT_FALSE(unset.Equals(u""));

    QvString empty(u"");
    EXPECT_TRUE(empty.Equals(u""));

    // Copying does not carry the unset state over: the copy holds empty text.
    const QvString copyOfUnset(unset);
    EXPECT_TRUE(copyOfUnset.HoldsText());

    QvString stillUnset;
    // Emptying a string that was never set leaves it unset, so this is not a way to obtain empty
    // text.
    stillUnset.Empty();
    EXPECT_FALSE(stillUnset.HoldsText());

    QvString absent(static_cast<const char16_t*>(nullptr));
    EXPECT_FALSE(absent.HoldsText());
}

TEST(QvStringTest, PiecesAndSearches) {
    const QvString abc(u"abc");
    // Counts are clamped to what the text has, so 5 yields all three units, a negative count
    // yields nothing, and a Mid start past the end yields nothing.
    EXPECT_EQ(Units(abc.Left(5)), u"abc");
    EXPECT_EQ(abc.Left(5).GetLength(), 3);
    EXPECT_EQ(Units(abc.Left(-1)), u"");
    EXPECT_EQ(Units(abc.Mid(1)), u"bc");
    EXPECT_EQ(Units(abc.Mid(1, 10)), u"bc");
    EXPECT_EQ(Units(abc.Mid(1, 1)), u"b");
    EXPECT_EQ(Units(abc.Mid(7)), u"");

    // A match at index 0 gives -1, the same answer as no match, so a leading slash is not
    // reported. Find, further down, does return 0 for a match at the start.
    EXPECT_EQ(QvString(u"/abc").ReverseFind(u'/'), -1);
    EXPECT_EQ(QvString(u"a/b/c").ReverseFind(u'/'), 3);
    EXPECT_EQ(QvString(u"abcabc").Find(u"bc"), 1);
    // The second argument is where the search starts: from index 2 the match at 1 is passed over
    // and the next one is at 4.
    EXPECT_EQ(QvString(u"abcabc").Find(u"bc", 2), 4);
    EXPECT_EQ(QvString(u"abc").Find(u"x"), -1);
    EXPECT_EQ(QvString(u"abc").Find(u"", 0), 0);

    EXPECT_EQ(QvString(u"a").Compare(nullptr), -1);
    EXPECT_EQ(QvString(u"a").Compare(u"b"), -1);
    EXPECT_EQ(QvString(u"b").Compare(u"a"), 1);
    EXPECT_EQ(QvString(u"a").Compare(u"a"), 0);
    EXPECT_FALSE(QvString(u"a").Equals(u"A"));
}

TEST(QvStringTest, InsertAndAppend) {
    QvString unset;
    // Insert returns the resulting length, and inserting at 0 turns an unset string into one that
    // holds text.
    EXPECT_EQ(unset.Insert(0, u"x"), 1);
    EXPECT_EQ(Units(unset), u"x");

    QvString abc(u"abc");
    // An index past the end or below zero changes nothing, and the unchanged length 3 comes back.
    EXPECT_EQ(abc.Insert(4, u"x"), 3);
    EXPECT_EQ(abc.Insert(-1, u"x"), 3);
    EXPECT_EQ(abc.Insert(1, u"XY"), 5);
    EXPECT_EQ(Units(abc), u"aXYbc");

    QvString self(u"ab");
    // Source and destination are the same object, so the text must be read correctly even while
    // its own storage is being extended.
    self.Append(self);
    EXPECT_EQ(Units(self), u"abab");
    self.AppendChar(u'!');
    // Appending null is accepted and adds nothing.
    self.Append(nullptr);
    EXPECT_EQ(Units(self), u"abab!");
}

TEST(QvStringTest, ReplaceTouchesEachOriginalOccurrenceOnce) {
    // Matches are taken from the left without overlap and inserted text is not searched again: aaa
    // with aa to b gives ba, and a to aa ends after two replacements instead of running on.
    struct Case {
        const char16_t* text;
        const char16_t* pattern;
        const char16_t* replacement;
        const char16_t* expected;
    } const cases[] = {
        {u"aXa", u"a", u"aa", u"aaXaa"},         {u"abab", u"ab", u"", u""},
        {u"txtlist.txt", u"txt", u"", u"list."}, {u"aaa", u"aa", u"b", u"ba"},
        {u"none", u"x", u"y", u"none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(QvString(c.text).ToUtf8String()));
        QvString s(c.text);
        // The return value is 0 whether or not something was replaced, so callers cannot use it as
        // a count.
        EXPECT_EQ(s.Replace(c.pattern, c.replacement), 0);
        EXPECT_EQ(Units(s), c.expected);
    }
}

TEST(QvStringTest, CapacityHasAFloorAndGrowsGeometrically) {
    EXPECT_EQ(QvString(u"abc").GetCapacity(), 32);
    // A stored 60-unit path must cost about its own size, not thousands of units.
    const QvString path(std::u16string(60, u'p'));
    // 61 is the 60 units plus the terminator.
    EXPECT_GE(path.GetCapacity(), 61);
    EXPECT_LT(path.GetCapacity(), 128);

    QvString grown;
    // Counts how often the capacity changes. Doubling from 32 passes 100000 in about 12 steps and
    // a factor of 1.5 in about 20, whereas a fixed step of 32 would take over 3000 and fail the
    // bound of 40.
    int reallocations = 0;
    int capacity = 0;
    for (int i = 0; i < 100000; ++i) {
        grown.AppendChar(u'x');
        if (grown.GetCapacity() != capacity) {
            capacity = grown.GetCapacity();
            ++reallocations;
        }
    }
    EXPECT_EQ(grown.GetLength(), 100000);
    EXPECT_LT(reallocations, 40);
}

TEST(QvStringTest, Utf8RoundTripsValidText) {
    const char euro[] = "\xE2\x82\xAC";
    QvString s;
    s.AssignUtf8(euro, 3);
    EXPECT_EQ(s.GetLength(), 1);
    EXPECT_EQ(s.GetString()[0], u'\u20AC');
    EXPECT_EQ(std::string(s.ToUtf8()), euro);
    EXPECT_EQ(s.GetUtf8Length(), 3);

    const std::string mixed = "caf\xC3\xA9 \xF0\x9F\x98\x80 \xED\x95\x9C";
    // A length of -1 means the input runs up to its terminator.
    const QvString m(mixed.c_str(), -1);
    EXPECT_EQ(m.GetLength(), 9);  // the emoji is a surrogate pair
    EXPECT_EQ(m.ToUtf8String(), mixed);

    QvString empty;
    empty.AssignUtf8("abc", 0);
    EXPECT_EQ(std::string(QvString().ToUtf8()), "");
}

TEST(QvStringTest, BytesThatAreNotUtf8SurviveTheRoundTrip) {
    // Covers a byte that never occurs in UTF-8, a stray continuation byte, sequences cut short, an
    // overlong form, an encoded surrogate, a lead byte beyond the Unicode range, and a bad byte
    // between valid text.
    const std::string cases[] = {
        "\xFF",         "a\x80z",           "\xC3",
        "\xC3\x28",     "\xE2\x82",         "\xC0\xAF",
        "\xED\xA0\x80", "\xF5\x80\x80\x80", "ok\xC3\xA9\xFEok",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        const QvString s(bytes.c_str(), static_cast<int>(bytes.size()));
        EXPECT_EQ(s.ToUtf8String(), bytes);
    }
    const QvString stray("\xFF", 1);
    ASSERT_EQ(stray.GetLength(), 1);
    // An undecodable byte is stored as a lone low surrogate, 0xDC00 plus the byte, so 0xFF becomes
    // 0xDCFF. Valid text cannot produce a lone surrogate, which is what makes the way back
    // unambiguous.
    EXPECT_EQ(stray.GetString()[0], 0xDCFF);
}

// Each piece placed at every offset around the 16-unit blocks the conversion copies whole, after
// ASCII and before more of it, appended to text already there.
TEST(QvStringTest, Utf16ToUtf8KeepsEveryPieceWhereverItFalls) {
    // Lone units 0xDC80 to 0xDCFF turn back into the single byte they stand for. Other unpaired
    // surrogates, such as 0xDC7F and 0xD800, become the replacement character EF BF BD, and a pair
    // in the wrong order gives two of them.
    struct Case {
        std::u16string units;
        std::string bytes;
    } const cases[] = {
        {u"", ""},
        {u"a", "a"},
        {u"\u00E9", "\xC3\xA9"},
        {u"\u07FF", "\xDF\xBF"},
        {u"\u0800", "\xE0\xA0\x80"},
        {u"\uFFFF", "\xEF\xBF\xBF"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {std::u16string(1, char16_t{0xDC80}), "\x80"},
        {std::u16string(1, char16_t{0xDCFF}), "\xFF"},
        {std::u16string(1, char16_t{0xDC7F}), "\xEF\xBF\xBD"},
        {std::u16string(1, char16_t{0xD800}), "\xEF\xBF\xBD"},
        {std::u16string{char16_t{0xDC00}, char16_t{0xD800}}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::u16string(1, char16_t{0x7F}), "\x7F"},
        {std::u16string(1, char16_t{0x80}), "\xC2\x80"},
    };
    for (const Case& c : cases) {
        // Offsets 0 to 34 run through two full 16-unit blocks and a little beyond, so a piece
        // starts at each position in a block and also straddles both block ends.
        for (std::size_t before = 0; before <= 34; ++before) {
            for (const std::size_t after : {0, 1, 15, 16, 17}) {
                SCOPED_TRACE(c.bytes + " at " + std::to_string(before) + "+" +
                             std::to_string(after));
                const std::u16string units =
                    std::u16string(before, u'x') + c.units + std::u16string(after, u'y');
                // Text already present shows that the conversion appends and does not overwrite.
                std::string out = "kept";
                qv::AppendUtf16AsUtf8(out, units.data(), units.size());
                EXPECT_EQ(out,
                          "kept" + std::string(before, 'x') + c.bytes + std::string(after, 'y'));
            }
        }
    }
}

// A pair split by a block's end, and a high surrogate that ends the text, are read as the
// conversion of the whole text would read them.
TEST(QvStringTest, Utf16ToUtf8PairsAcrossBlocks) {
    // Fifteen units put the high surrogate at index 15, the last place of the first block, and its
    // low half at index 16 in the next one.
    std::u16string units(15, u'a');
    units += u"\U0001F600";
    units += std::u16string(20, u'b');
    units += char16_t{0xD83D};
    EXPECT_EQ(qv::Utf16ToUtf8(units),
              std::string(15, 'a') + "\xF0\x9F\x98\x80" + std::string(20, 'b') + "\xEF\xBF\xBD");
}

TEST(QvStringTest, FormatKeepsLongResultsWhole) {
    const std::u16string long_text(5000, u'y');
    QvString s;
    s.Format(u"[%s]", long_text.c_str());
    EXPECT_EQ(s.GetLength(), 5002);
}

TEST(QvStringTest, MakeRandomGivesSixteenAlphanumerics) {
    QvString s;
    s.MakeRandom();
    ASSERT_EQ(s.GetLength(), 16);
    // The value is random, so only its length and alphabet can be checked.
    for (char16_t c : s.View()) {
        EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
                    (c >= u'a' && c <= u'z'));
    }
}

TEST(QvStringArrayTest, SplitCutsOuterBlanksAndKeepsEmptyPieces) {
    // Only spaces are cut from the outer ends, so tabs stay. Text of nothing but spaces gives no
    // pieces, while a trailing or doubled separator gives an empty one.
    struct Case {
        const char16_t* text;
        std::vector<std::u16string> expected;
    } const cases[] = {
        {u"   ", {}},
        {u"a.b", {u"a", u"b"}},
        {u"a.", {u"a", u""}},
        {u" a.b..c ", {u"a", u"b", u"", u"c"}},
        {u"\ta.b\t", {u"\ta", u"b\t"}},
        {u"abc", {u"abc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QvString(c.text).ToUtf8String());
        QvStringArray parts;
        // Split must drop what the array held before, or this entry would raise the count.
        parts.Add(QvString(u"stale"));
        EXPECT_EQ(parts.Split(QvString(c.text), u"."), static_cast<int>(c.expected.size()));
        // Stops here on a mismatch, since the loop would otherwise index past the expected pieces.
        ASSERT_EQ(parts.GetCount(), static_cast<int>(c.expected.size()));
        for (int i = 0; i < parts.GetCount(); ++i)
            EXPECT_EQ(Units(parts.GetAt(i)), c.expected[i]);
    }
}

}  // namespace
