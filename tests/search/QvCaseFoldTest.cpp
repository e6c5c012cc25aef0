// Unicode simple case folding of names and filters, in UTF-16 and UTF-8.
#include "search/QvCaseFold.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/QvUtf.h"

namespace {

// Checks that simple folding turns one code point into one other, and that the UTF-8 and UTF-16
// forms agree. Each row of the table goes through Folded8 as it stands and through Folded16 after
// conversion, so both are held to one answer. The helpers work on their own strings and return the
// result, which leaves a row's text unchanged for the next check.
std::string Folded8(const std::string& text) {
    std::string out;
    std::u16string room;
    qv::FoldUtf8(text, out, room);
    return out;
}

std::u16string Folded16(std::u16string text) {
    qv::FoldUtf16InPlace(text);
    return text;
}

TEST(QvCaseFoldTest, SimpleFoldingOneCodePointForOne) {
    const struct {
        const char* what;
        const char* text;
        const char* folded;
    } cases[] = {
        {"ASCII", "ReadMe.TXT", "readme.txt"},
        {"Latin-1", "\xC3\x84RGER \xC3\x89t\xC3\xA9", "\xC3\xA4rger \xC3\xA9t\xC3\xA9"},
        {"Greek, a final sigma as any other",
         "\xCE\xA3\xCE\xAF\xCF\x83\xCF\x85\xCF\x86\xCE\xBF\xCF\x82",
         "\xCF\x83\xCE\xAF\xCF\x83\xCF\x85\xCF\x86\xCE\xBF\xCF\x83"},
        {"the Kelvin sign is a k", "\xE2\x84\xAA", "k"},
        {"a capital sharp s is a small one, not ss", "GRO\xE1\xBA\x9E", "gro\xC3\x9F"},
        {"a dotted capital I has no simple folding", "\xC4\xB0", "\xC4\xB0"},
        {"Cyrillic", "\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2",
         "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
        {"beyond the BMP (Deseret)", "\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},
        {"what has no case stays", "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF 2.jpg",
         "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF 2.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Folded8(c.text), c.folded);
        EXPECT_EQ(Folded16(qv::Utf8ToUtf16(c.text)), qv::Utf8ToUtf16(c.folded));
        // The expected text is now the input, so a folding that stopped halfway, at a letter with
        // a folding of its own, would show here.
        EXPECT_EQ(Folded8(c.folded), c.folded) << "folding twice changes nothing";
    }
}

TEST(QvCaseFoldTest, LoneSurrogatesStayAsTheyAre) {
    // A name's stray bytes, and a surrogate pair cut in half, around letters.
    const std::u16string text{u'A', char16_t(0xDCFF), u'B', char16_t(0xD801),
                              u'C', char16_t(0xDC00)};
    // Side by side, 0xD801 and 0xDC00 would be one letter, U+10401, which does have a folding. The
    // C between them keeps each alone, so only A, B and C change.
    const std::u16string folded{u'a', char16_t(0xDCFF), u'b', char16_t(0xD801),
                                u'c', char16_t(0xDC00)};
    EXPECT_EQ(Folded16(text), folded);
    EXPECT_EQ(qv::FoldCase(U'\xD801'), U'\xD801');
}

}  // namespace
