/*
 * Drives the option reader, its help text and its number parser with a small table made for the
 * test. ReadArgs runs one command line through ReadOptions and returns the filled options, the
 * positional words, the error text and whether it was read. The help test uses the same table, so
 * the bounds in the help and in the error messages come from one rule.
 */
#include "cmdline/QvOptionTable.h"

#include <gtest/gtest.h>

namespace qv::cmdline {
namespace {

struct Options {
    bool bQuiet = false;
    std::string strName;
    int nCount = 0;
};

using O = Options;

// Each row holds the short form, the long form, the value's name and the help, then the setter for
// one field; an empty form is one the option lacks. The rule on --count gives its bounds, which
// also replace {min} and {max} in the help.
constexpr QvOption<O> kTable[] = {
    {{"-q", "--quiet", "", "say nothing"}, &SetFlag<O, &O::bQuiet>},
    {{"", "--name", "TEXT", "the name"}, &SetText<O, &O::strName>},
    {{"-n", "--count", "N", "how many ({min} to {max})", {.nMin = 2, .nMax = 9}},
     &SetNumber<O, int, &O::nCount>},
    {{"-s", "", "", "short only"}, &SetFlag<O, &O::bQuiet>},
    {{"", "--a-long-name", "VALUE", "too long for the column"}, &SetText<O, &O::strName>},
};

struct Read {
    std::vector<std::string> positional;
    std::string error;
    O options;
    bool bRead = false;
};

// The options start from their defaults, so a count of 0 afterwards means that no count was set.
Read ReadArgs(const std::vector<std::string>& args) {
    Read r;
    r.bRead = ReadOptions<O>(args, kTable, r.options, r.positional, r.error);
    return r;
}

TEST(QvOptionTableTest, EveryWayOfGivingAValueIsRead) {
    struct Case {
        std::vector<std::string> args;
        int nCount;
        std::string strName;
    };
    // Only the first "=" splits a word, so --name=a=b gives "a=b". An option that needs a value
    // takes the next word even when it looks like an option, as "-q" does here.
    const Case cases[] = {
        {{"-n", "3"}, 3, ""},   {{"-n4"}, 4, ""},           {{"--count", "5"}, 5, ""},
        {{"--count=6"}, 6, ""}, {{"--name=a=b"}, 0, "a=b"}, {{"--name", "-q"}, 0, "-q"},
        {{"--name="}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const Read r = ReadArgs(c.args);
        ASSERT_TRUE(r.bRead) << r.error;
        EXPECT_EQ(r.options.nCount, c.nCount);
        EXPECT_EQ(r.options.strName, c.strName);
        EXPECT_TRUE(r.positional.empty());
    }
}

TEST(QvOptionTableTest, PositionalWordsKeepTheirOrderAndDoubleDashEndsTheOptions) {
    // A lone "-" is a positional word. The "--" itself is dropped, and --count and -n3 after it
    // are kept as words, so the count stays 0.
    const Read r = ReadArgs({"a", "-q", "-", "--", "--count", "-n3"});
    ASSERT_TRUE(r.bRead) << r.error;
    EXPECT_TRUE(r.options.bQuiet);
    EXPECT_EQ(r.options.nCount, 0);
    EXPECT_EQ(r.positional, (std::vector<std::string>{"a", "-", "--count", "-n3"}));
}

TEST(QvOptionTableTest, AWrongCommandLineSaysWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // Short flags cannot be joined, so -qn3 is unknown as a whole. An empty value after "=" is a
    // value: --name= accepts it, while --count= fails as a number.
    const Case cases[] = {
        {{"--loud"}, "unknown option --loud"},
        {{"-x"}, "unknown option -x"},
        {{"-qn3"}, "unknown option -qn3"},
        {{"--quiet=1"}, "option --quiet takes no value"},
        {{"--name"}, "option --name needs a value"},
        {{"-n"}, "option -n needs a value"},
        {{"-n", "1"}, "option -n takes a whole number from 2 to 9, not \"1\""},
        {{"--count=10"}, "option --count takes a whole number from 2 to 9, not \"10\""},
        {{"-n+3"}, "option -n takes a whole number from 2 to 9, not \"+3\""},
        {{"-n", " 3"}, "option -n takes a whole number from 2 to 9, not \" 3\""},
        {{"--count="}, "option --count takes a whole number from 2 to 9, not \"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const Read r = ReadArgs(c.args);
        EXPECT_FALSE(r.bRead);
        EXPECT_EQ(r.error, c.error);
    }
}

TEST(QvOptionTableTest, TheHelpComesFromTheTableWithTheRulesBounds) {
    // The help starts at column 18. "  -n, --count N" takes 15 and is padded by 3; "
    // --a-long-name VALUE" takes 21, so its help moves to the next line.
    EXPECT_EQ(OptionHelpText<O>(kTable, 18),
              "  -q, --quiet     say nothing\n"
              "  --name TEXT     the name\n"
              "  -n, --count N   how many (2 to 9)\n"
              "  -s              short only\n"
              "  --a-long-name VALUE\n"
              "                  too long for the column\n");
}

TEST(QvOptionTableTest, WholeNumbersAreDigitsOnlyWithinTheirBounds) {
    // Starts at a value outside the bounds, so the 0 below must have been written by the call.
    long n = -1;
    EXPECT_TRUE(ReadWholeNumber("0", 0, 65535, n));
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(ReadWholeNumber("65535", 0, 65535, n));
    for (const char* text : {"", "-0", "65536", "1e3", "0x10", "99999999999999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ReadWholeNumber(text, 0, 65535, n));
    }
}

}  // namespace
}  // namespace qv::cmdline
