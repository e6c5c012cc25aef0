/*
 * Splits a command line into words and quotes words so that they split back the same.
 * SplitCommandLine moves one position through the text, and each helper advances it, a word reader
 * leaving it on the blank that ended the word or at the end of the text. The program word has its
 * own reader because backslashes are special only in arguments, and the two quoting functions
 * differ in the same way.
 */
#include "platform/CommandLineSplit.h"

namespace qv::platform {
namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

void SkipBlanks(std::u16string_view text, std::size_t& i) {
    while (i < text.size() && IsBlank(text[i]))
        ++i;
}

// A quote only toggles grouping and does not end the word, so "a b"c gives the one word a bc. A
// quote left open runs to the end of the text.
std::u16string ReadProgramWord(std::u16string_view text, std::size_t& i) {
    std::u16string word;
    bool bQuoted = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'"') {
            bQuoted = !bQuoted;
        } else if (!bQuoted && IsBlank(c)) {
            break;
        } else {
            word.push_back(c);
        }
    }
    return word;
}

std::u16string ReadArgumentWord(std::u16string_view text, std::size_t& i) {
    std::u16string word;
    bool bQuoted = false;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (!bQuoted && IsBlank(c))
            break;
        if (c == u'\\') {
            std::size_t end = i;
            while (end < text.size() && text[end] == u'\\')
                ++end;
            // The whole run is measured first, because its meaning depends on whether a quote
            // follows it.
            const std::size_t count = end - i;
            if (end < text.size() && text[end] == u'"') {
                word.append(count / 2, u'\\');
                // Three backslashes and a quote give one backslash and a literal quote, and
                // reading goes on behind the quote. With two, one backslash is kept and i stops on
                // the quote, so the next round treats it as a grouping quote.
                if (count % 2 == 1) {
                    word.push_back(u'"');
                    i = end + 1;
                } else {
                    i = end;
                }
            } else {
                word.append(count, u'\\');
                i = end;
            }
        } else if (c == u'"') {
            // The doubled quote leaves bQuoted set, so the quoted part goes on after it.
            if (bQuoted && i + 1 < text.size() && text[i + 1] == u'"') {
                word.push_back(u'"');
                i += 2;
            } else {
                bQuoted = !bQuoted;
                ++i;
            }
        } else {
            word.push_back(c);
            ++i;
        }
    }
    return word;
}

}  // namespace

std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine) {
    std::vector<std::u16string> words;
    std::size_t i = 0;
    SkipBlanks(commandLine, i);
    if (i >= commandLine.size())
        return words;
    words.push_back(ReadProgramWord(commandLine, i));
    for (;;) {
        SkipBlanks(commandLine, i);
        if (i >= commandLine.size())
            break;
        // The word starts on a non-blank, so each call consumes at least one character and the
        // loop ends. An argument of just two quotes is kept as an empty word.
        words.push_back(ReadArgumentWord(commandLine, i));
    }
    return words;
}

std::u16string QuoteCommandLineArgument(std::u16string_view argument) {
    std::u16string quoted(1, u'"');
    std::size_t backslashes = 0;
    for (const char16_t c : argument) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        if (c == u'"') {
            // One backslash before a quote becomes three, which ReadArgumentWord halves to one and
            // a literal quote.
            quoted.append(2 * backslashes + 1, u'\\');
        } else {
            quoted.append(backslashes, u'\\');
        }
        backslashes = 0;
        quoted.push_back(c);
    }
    // Backslashes before the closing quote would escape it.
    quoted.append(2 * backslashes, u'\\');
    quoted.push_back(u'"');
    return quoted;
}

std::u16string QuoteProgramName(std::u16string_view program) {
    if (program.find(u'"') != std::u16string_view::npos)
        return {};
    std::u16string quoted(1, u'"');
    // Backslashes are not doubled, even at the end, since ReadProgramWord takes them as they are.
    quoted.append(program);
    quoted.push_back(u'"');
    return quoted;
}

}  // namespace qv::platform
