// A shell pattern over a whole name, read as fnmatch(3) reads one without FNM_PATHNAME and
// FNM_PERIOD.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// "*" is any run of characters ("/" and a leading "." too), "?" one character, "[...]" one of a
// set: "[!...]" or "[^...]" one not in it, "a-z" a range, "[:digit:]" a class, a "]" first one
// of the set; "\" takes the next character as it is, also inside a set. A "[" without its "]"
// is itself. A character is a code point; a byte of a name that is not UTF-8 (a lone surrogate
// of its UTF-16 form) is one of its own.
class QvNamePattern {
public:
    // bFold: the pattern and the names compared by simple case folding.
    QvNamePattern(std::u16string_view pattern, bool bFold);

    // False for a pattern that can match nothing: one that ends in a lone "\" or names a
    // class there is none of.
    bool IsValid() const { return m_bValid; }
    // text: what NameText made of a name, with this pattern's bFold.
    bool Matches(std::u32string_view text) const;

    // The code points of a name's UTF-16 form (a lone surrogate as it is), folded with bFold,
    // as Matches takes them.
    static void NameText(std::u16string_view name, bool bFold, std::u32string& text);

private:
    enum class Op : unsigned char { Char, AnyOne, AnyRun, OneOf };
    struct Item {
        Op op = Op::Char;
        char32_t c = 0;
        std::uint32_t nSet = 0;
    };
    using ClassTest = bool (*)(char32_t);
    struct Set {
        std::vector<std::pair<char32_t, char32_t>> ranges;
        std::vector<ClassTest> classes;
        bool bNegated = false;
    };

    void Compile(const std::u32string& pattern);
    // Reads the set whose "[" is just before from; the position after its "]", or 0 when it has
    // none (the "[" is then itself).
    std::size_t ReadSet(const std::u32string& pattern, std::size_t from, Set& set);
    char32_t Folded(char32_t c) const { return Folded(c, m_bFold); }
    static char32_t Folded(char32_t c, bool bFold);
    bool MatchesOne(const Item& item, char32_t c) const;
    bool InSet(const Set& set, char32_t c) const;

    bool m_bFold;
    bool m_bValid = true;
    std::vector<Item> m_items;
    std::vector<Set> m_sets;
};

}  // namespace qv
