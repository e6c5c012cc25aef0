// Shell patterns over whole names, as fnmatch(3) without FNM_PATHNAME and FNM_PERIOD, on the
// UTF-16 form of names (bytes that are not UTF-8 as lone surrogates).
#include "search/QvNamePattern.h"

#include <fnmatch.h>
#include <gtest/gtest.h>

#include <string>

#include "foundation/QvUtf.h"

namespace {

// Runs tables of pattern, name and expected answer through one path: the pattern is compiled from
// UTF-16, NameText turns the name into code points, and the compiled pattern is asked about the
// whole name. Pattern and name must get the same bFold, or a folded pattern would meet an unfolded
// name. The ASCII rows are also put to the system's fnmatch; the other tests cover code points,
// stray bytes, folding, invalid patterns and long names.
bool Matches(const std::string& pattern, const std::string& name, bool bFold = false) {
    const qv::QvNamePattern compiled(qv::Utf8ToUtf16(pattern), bFold);
    std::u32string text;
    qv::QvNamePattern::NameText(qv::Utf8ToUtf16(name), bFold, text);
    return compiled.Matches(text);
}

struct Case {
    const char* pattern;
    const char* name;
    bool bMatches;
};

// ASCII patterns on ASCII names, where fnmatch itself tells the answer.
const Case kAsciiCases[] = {
    {"*", "", true},
    {"*", ".profile", true},
    {"*.txt", "a.txt", true},
    {"*.txt", "a.txt.bak", false},
    {"*.txt", "a/b.txt", true},
    {"a*b*c", "aXbYbZc", true},
    {"a*b*c", "aXbYbZ", false},
    {"**x", "abx", true},
    {"?", "a", true},
    {"?", "", false},
    {"??", "a", false},
    {"?x", ".x", true},
    {"[abc]", "b", true},
    {"[abc]", "d", false},
    {"[!abc]", "d", true},
    {"[!abc]", "a", false},
    {"[^abc]", "d", true},
    {"[a-z]x", "qx", true},
    {"[a-z]x", "Qx", false},
    {"[z-a]", "m", false},
    {"[]]", "]", true},
    {"[!]]", "]", false},
    {"[!]]", "a", true},
    {"[a-]", "-", true},
    {"[]-a]", "^", true},
    {"[", "[", true},
    {"[ab", "[ab", true},
    {"a[", "a[", true},
    {"\\*", "*", true},
    {"\\*", "a", false},
    {"\\?x", "?x", true},
    {"\\a", "a", true},
    {"[\\]]", "]", true},
    {"[a\\-z]", "-", true},
    {"[a\\-z]", "b", false},
    {"[[:digit:]]*", "7up", true},
    {"[[:digit:]]*", "up7", false},
    {"[![:alpha:]]", "5", true},
    {"[[:upper:][:digit:]]", "Q", true},
    {"[[:upper:][:digit:]]", "q", false},
    {"x[[:space:]]y", "x y", true},
    {"[[:alpha]", "[[:alpha]", false},
    {"[[:alpha]", "a", true},
    {"[[:alpha]", ":", true},
};

TEST(QvNamePatternTest, AsciiPatternsAnswerAsFnmatchDoes) {
    for (const Case& c : kAsciiCases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + c.name);
        EXPECT_EQ(Matches(c.pattern, c.name), c.bMatches);
        // fnmatch returns 0 for a match. With no flags a star also takes a slash and a leading
        // dot, as the rows "*.txt" on "a/b.txt" and "?x" on ".x" need.
        EXPECT_EQ(::fnmatch(c.pattern, c.name, 0) == 0, c.bMatches) << "the table is wrong";
    }
}

TEST(QvNamePatternTest, ACharacterIsACodePointAndAStrayByteIsOneOfItsOwn) {
    const Case cases[] = {
        {"caf?", "caf\xC3\xA9", true},
        {"caf??", "caf\xC3\xA9", false},
        {"?", "\xF0\x9F\x98\x80", true},
        {"[\xC3\xA0-\xC3\xBF]t\xC3\xA9", "\xC3\xA9t\xC3\xA9", true},
        {"[!\xC3\xA9]", "\xC3\xA9", false},
        {"bad?name", "bad\xFFname", true},
        {"bad*", "bad\xFF\xFE", true},
        {"bad\xFF*", "bad\xFFname", true},
        {"bad\xFE*", "bad\xFFname", false},
        {"?", "\xC3", true},
        {"??", "\xC3\xA9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + c.name);
        EXPECT_EQ(Matches(c.pattern, c.name), c.bMatches);
    }
}

TEST(QvNamePatternTest, WithoutCaseThePatternAndTheNameAreFolded) {
    const Case cases[] = {
        {"*.txt", "NOTES.TXT", true},
        {"*.TXT", "notes.txt", true},
        {"[a-c]x", "Bx", true},
        {"[A-C]x", "bx", true},
        {"[!a]", "A", false},
        {"\xC3\x84rger*", "\xC3\xA4RGER.doc", true},
        {"\xCF\x83*", "\xCE\xA3\xCE\x8A", true},
        {"*k", "\xE2\x84\xAA", true},
        // Simple folding only: a sharp s is no "ss".
        {"stra\xC3\x9F"
         "e",
         "STRASSE", false},
        {"bad?name", "BAD\xFFNAME", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + c.name);
        EXPECT_EQ(Matches(c.pattern, c.name, true), c.bMatches);
        // A matching row must need the folding, so its pattern and name have to differ in case.
        // Rows that do not match are left out because they can match without folding: "[!a]"
        // refuses "A" only once it has become "a".
        if (c.bMatches) {
            EXPECT_FALSE(Matches(c.pattern, c.name, false)) << "the case counts by default";
        }
    }
}

TEST(QvNamePatternTest, APatternThatCanMatchNothingSaysSo) {
    // A pattern is invalid when it ends in a backslash with nothing after it to escape, or names
    // an unknown class, even beside a known one.
    for (const char* bad : {"abc\\", "\\", "[\\", "[[:nope:]]", "x[[:digit:][:nope:]]"}) {
        SCOPED_TRACE(bad);
        const qv::QvNamePattern pattern(qv::Utf8ToUtf16(bad), false);
        EXPECT_FALSE(pattern.IsValid());
        // The name is the first pattern's own text: an invalid pattern does not fall back to being
        // compared literally.
        EXPECT_FALSE(Matches(bad, "abc\\"));
        // "x1" would match the last pattern if its unknown class were just skipped and [:digit:]
        // kept.
        EXPECT_FALSE(Matches(bad, "x1"));
    }
    // An unclosed bracket leaves a pattern valid, and "a\\\\" is an a and an escaped backslash, so
    // nothing is left to escape.
    for (const char* good : {"", "[", "a\\\\", "[[:alpha:]"}) {
        SCOPED_TRACE(good);
        EXPECT_TRUE(qv::QvNamePattern(qv::Utf8ToUtf16(good), false).IsValid());
    }
    EXPECT_TRUE(Matches("", ""));
    EXPECT_FALSE(Matches("", "a"));
}

// A run of stars against a long name takes time in proportion to the name, not more.
TEST(QvNamePatternTest, ManyStarsOnALongNameEndQuickly) {
    const std::string name(4000, 'a');
    // The name has no b, so this fails only after the search is exhausted. Trying each placing of
    // the ten a's among 4000 would take over 10^29 attempts; no time is measured, so such a
    // matcher would show as a test that does not end.
    EXPECT_FALSE(Matches("*a*a*a*a*a*a*a*a*a*a*b", name));
    EXPECT_TRUE(Matches("*a*a*a*a*a*a*a*a*a*a*", name));
}

}  // namespace
