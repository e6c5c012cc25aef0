/*
 * Checks that a command line is split into words as expected, and that quoting and splitting undo
 * each other. The first test compares SplitCommandLine with a table; the second builds lines from
 * QuoteProgramName and QuoteCommandLineArgument and splits them again.
 */
#include "platform/CommandLineSplit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/QvUtf.h"

namespace {

using Words = std::vector<std::u16string>;

// The brackets make word borders and empty words visible: p, an empty word and x show as <p><><x>.
std::string Show(const Words& words) {
    std::string text;
    for (const std::u16string& word : words)
        text += "<" + qv::Utf16ToUtf8(word) + ">";
    return text;
}

TEST(CommandLineSplitTest, SplitsByTheWindowsQuotingRules) {
    // In arguments, backslashes count as escapes only before a quote: each pair gives one, and an
    // odd one left over makes the quote literal. Three and a quote give \" in the word; four give
    // two backslashes and the quote opens a group. A doubled quote inside a group gives one
    // literal quote.
    struct Case {
        const char16_t* line;
        Words expected;
    } cases[] = {
        {u"", {}},
        {u"  \t ", {}},
        {u"prog", {u"prog"}},
        {u"  prog   a\tb  ", {u"prog", u"a", u"b"}},
        {u"\"/opt/my tools/prog\" \"a file.txt\"", {u"/opt/my tools/prog", u"a file.txt"}},
        {u"/opt/my\" \"tools/prog x", {u"/opt/my tools/prog", u"x"}},
        // The program word keeps its backslashes; a quote only groups.
        {u"C:\\dir\\\"x y\\\" a", {u"C:\\dir\\x y\\", u"a"}},
        {u"p \"ab\\\"c\" \"\\\\\" d", {u"p", u"ab\"c", u"\\", u"d"}},
        {u"p a\\\\\\b d\"e f\"g h", {u"p", u"a\\\\\\b", u"de fg", u"h"}},
        {u"p a\\\\\\\"b c d", {u"p", u"a\\\"b", u"c", u"d"}},
        {u"p a\\\\\\\\\"b c\" d e", {u"p", u"a\\\\b c", u"d", u"e"}},
        {u"p a\"b\"\" c d", {u"p", u"ab\" c d"}},
        {u"p \"\" x", {u"p", u"", u"x"}},
        {u"p \"unclosed arg", {u"p", u"unclosed arg"}},
        {u"p trailing\\", {u"p", u"trailing\\"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qv::Utf16ToUtf8(c.line));
        EXPECT_EQ(Show(qv::platform::SplitCommandLine(c.line)), Show(c.expected));
    }
}

TEST(CommandLineSplitTest, QuotedArgumentsReadBackAsOneWord) {
    const std::u16string arguments[] = {
        u"",
        u"plain",
        u"/home/me/with blanks/and \"quotes\".txt",
        u"x\" --evil \"y",
        u"back\\slash\\",
        u"ends in two\\\\",
        u"\\\"",
        u"\"\"",
        u"tab\there",
        u"gr\u00F6\u00DFe \u65E5\u672C",
    };
    const std::u16string program = u"/opt/my tools/viewer";
    for (const std::u16string& argument : arguments) {
        SCOPED_TRACE(qv::Utf16ToUtf8(argument));
        // The argument stands twice so that a wrongly closed first one would run into the second
        // and change the words.
        const std::u16string line = qv::platform::QuoteProgramName(program) + u" " +
                                    qv::platform::QuoteCommandLineArgument(argument) + u" " +
                                    qv::platform::QuoteCommandLineArgument(argument);
        EXPECT_EQ(Show(qv::platform::SplitCommandLine(line)), Show({program, argument, argument}));
    }
    // The program word has no escape for a quote, so such a name cannot be written and the result
    // is empty.
    EXPECT_EQ(qv::platform::QuoteProgramName(u"/bad\"name"), u"");
}

}  // namespace
