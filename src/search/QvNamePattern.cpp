/*
 * Compiles a file-name pattern with *, ?, backslash escapes and bracket sets into a list of items,
 * and matches names against that list. Pattern and name are both turned into code points first, so
 * ? takes a whole character even when UTF-16 needs two units for it. Matches folds nothing itself:
 * Compile folds the pattern's characters, and the text must come from NameText with the same
 * bFold. A pattern found invalid while compiling matches no name.
 */
#include "search/QvNamePattern.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>

#include "search/QvCaseFold.h"

namespace qv {
namespace {

constexpr std::size_t kNone = ~std::size_t{0};

bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// The code points of the units, a lone surrogate as it is.
void ToCodePoints(std::u16string_view units, std::u32string& out) {
    out.clear();
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // For example, D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600, all in hex.
            out.push_back(0x10000 + ((char32_t(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            out.push_back(u);
        }
    }
}

// Gives ICU's tests one plain signature, so that kClasses can hold them as function pointers.
template <UBool (*Test)(UChar32)>
bool Is(char32_t c) {
    return Test(static_cast<UChar32>(c)) != 0;
}

struct NamedClass {
    std::u32string_view name;
    bool (*test)(char32_t);
};

constexpr std::array<NamedClass, 12> kClasses{{
    {U"alnum", &Is<u_isalnum>},
    {U"alpha", &Is<u_isalpha>},
    {U"blank", &Is<u_isblank>},
    {U"cntrl", &Is<u_iscntrl>},
    {U"digit", &Is<u_isdigit>},
    {U"graph", &Is<u_isgraph>},
    {U"lower", &Is<u_islower>},
    {U"print", &Is<u_isprint>},
    {U"punct", &Is<u_ispunct>},
    {U"space", &Is<u_isspace>},
    {U"upper", &Is<u_isupper>},
    {U"xdigit", &Is<u_isxdigit>},
}};

}  // namespace

QvNamePattern::QvNamePattern(std::u16string_view pattern, bool bFold) : m_bFold(bFold) {
    std::u32string points;
    ToCodePoints(pattern, points);
    Compile(points);
}

void QvNamePattern::Compile(const std::u32string& pattern) {
    for (std::size_t i = 0; i < pattern.size();) {
        const char32_t c = pattern[i++];
        Item item;
        if (c == U'*') {
            // A run of stars is one.
            if (!m_items.empty() && m_items.back().op == Op::AnyRun)
                continue;
            item.op = Op::AnyRun;
        } else if (c == U'?') {
            item.op = Op::AnyOne;
        } else if (c == U'\\') {
            // A trailing backslash has nothing to escape and makes the whole pattern invalid.
            if (i == pattern.size()) {
                m_bValid = false;
                return;
            }
            item.c = Folded(pattern[i++]);
        } else if (c == U'[') {
            Set set;
            const std::size_t after = ReadSet(pattern, i, set);
            if (after == 0) {
                // The set is not closed: the [ stands for itself and i has not moved, so what
                // follows is compiled as ordinary items.
                item.c = c;
            } else {
                item.op = Op::OneOf;
                item.nSet = static_cast<std::uint32_t>(m_sets.size());
                m_sets.push_back(std::move(set));
                i = after;
            }
        } else {
            item.c = Folded(c);
        }
        m_items.push_back(item);
    }
}

// Reads a set from just after its [ and returns the index after its ], or 0 if it is not closed.
// No closed set can give 0, as from is at least 1.
std::size_t QvNamePattern::ReadSet(const std::u32string& pattern, std::size_t from, Set& set) {
    std::size_t i = from;
    if (i < pattern.size() && (pattern[i] == U'!' || pattern[i] == U'^')) {
        set.bNegated = true;
        ++i;
    }
    bool bFirst = true;
    bool bBadClass = false;
    while (i < pattern.size()) {
        char32_t lo = pattern[i];
        // A ] right at the start, or right after ! or ^, is a member: []a] holds ] and a.
        if (lo == U']' && !bFirst) {
            // An unknown class spoils the pattern only once the set closes; in an unclosed one the
            // [ is literal and the class name means nothing.
            m_bValid = m_bValid && !bBadClass;
            return i + 1;
        }
        bFirst = false;
        if (lo == U'[' && i + 1 < pattern.size() && pattern[i + 1] == U':') {
            const std::size_t end = pattern.find(U":]", i + 2);
            if (end != std::u32string::npos) {
                const std::u32string_view name(pattern.data() + i + 2, end - i - 2);
                const auto it = std::find_if(kClasses.begin(), kClasses.end(),
                                             [&](const NamedClass& k) { return k.name == name; });
                if (it == kClasses.end())
                    bBadClass = true;
                else
                    set.classes.push_back(it->test);
                i = end + 2;
                continue;
            }
        }
        if (lo == U'\\' && ++i == pattern.size())
            return 0;
        lo = pattern[i++];
        char32_t hi = lo;
        // A - just before the ] is a member too, so [a-] holds a and -, while [a-c] holds one
        // range.
        if (i + 1 < pattern.size() && pattern[i] == U'-' && pattern[i + 1] != U']') {
            hi = pattern[i + 1];
            i += 2;
            if (hi == U'\\') {
                if (i == pattern.size())
                    return 0;
                hi = pattern[i++];
            }
        }
        set.ranges.emplace_back(Folded(lo), Folded(hi));
    }
    return 0;
}

// A lone surrogate is kept as it is, since it is no character with a case.
char32_t QvNamePattern::Folded(char32_t c, bool bFold) {
    return bFold && !IsSurrogate(c) ? FoldCase(c) : c;
}

void QvNamePattern::NameText(std::u16string_view name, bool bFold, std::u32string& text) {
    ToCodePoints(name, text);
    if (bFold) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](char32_t c) { return Folded(c, true); });
    }
}

bool QvNamePattern::Matches(std::u32string_view text) const {
    if (!m_bValid)
        return false;
    // Each star takes as little as it can, and one more character whenever what follows fails:
    // only the last star needs to be taken back, since the ones before it match runs already.
    std::size_t p = 0, s = 0, star = kNone, starAt = 0;
    while (s < text.size()) {
        if (p < m_items.size() && m_items[p].op == Op::AnyRun) {
            star = ++p;
            starAt = s;
            continue;
        }
        if (p < m_items.size() && MatchesOne(m_items[p], text[s])) {
            ++p;
            ++s;
            continue;
        }
        if (star == kNone)
            return false;
        // The last star takes one more character. With a*b against axb, x fails to match b, so
        // starAt goes from 1 to 2, p returns to b and matching goes on from there.
        p = star;
        s = ++starAt;
    }
    // The text is used up, and stars left over may match nothing.
    while (p < m_items.size() && m_items[p].op == Op::AnyRun)
        ++p;
    return p == m_items.size();
}

bool QvNamePattern::MatchesOne(const Item& item, char32_t c) const {
    switch (item.op) {
        case Op::Char:
            return item.c == c;
        case Op::AnyOne:
            return true;
        case Op::OneOf:
            return InSet(m_sets[item.nSet], c);
        case Op::AnyRun:
            break;
    }
    return false;
}

bool QvNamePattern::InSet(const Set& set, char32_t c) const {
    // Both ends of a range belong to it, and a single member is a range with equal ends.
    const bool bIn =
        std::any_of(set.ranges.begin(), set.ranges.end(),
                    [c](const auto& range) { return range.first <= c && c <= range.second; }) ||
        std::any_of(set.classes.begin(), set.classes.end(),
                    [c](ClassTest test) { return test(c); });
    return bIn != set.bNegated;
}

}  // namespace qv
