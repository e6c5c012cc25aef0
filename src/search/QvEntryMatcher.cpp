/*
 * Decides what the filters of a search make of one directory entry. The constructor keeps each
 * name, extension, folder and exclusion filter twice, in UTF-16 and in UTF-8, already folded when
 * case is ignored, so a match only has to bring the name into the same form. Match trims and folds
 * the name, applies the folder or file rule to it, and for a file then counts the patterns that
 * fit. Its working text lives in the caller's scratch, so matching changes nothing in the matcher
 * itself.
 */
#include "search/QvEntryMatcher.h"

#include <algorithm>
#include <vector>

#include "foundation/QvUtf.h"
#include "search/QvCaseFold.h"

namespace qv {
namespace {

std::size_t TrimmedLength(const char* name, std::size_t length) {
    while (length > 0 && name[length - 1] == ' ')
        --length;
    return length;
}

}  // namespace

QvEntryMatcher::QvEntryMatcher(const QvStringArray& arrNameFilter,
                               const QvStringArray& arrExtFilter, const QvStringArray& arrDirFilter,
                               const QvSearchOptions& options)
    : m_bFold(!options.bMatchCase) {
    AddFilters(arrNameFilter, m_units.names, m_bytes.names);
    AddFilters(arrExtFilter, m_units.exts, m_bytes.exts);
    AddFilters(arrDirFilter, m_units.dirs, m_bytes.dirs);
    AddFilters(options.arrExcludeFilter, m_units.excludes, m_bytes.excludes);
    for (const QvString& pattern : options.arrPatternFilter)
        m_patterns.emplace_back(pattern.View(), m_bFold);
}

// The bytes are made from the text after folding, so both lists hold the same filter at the same
// index: with folding on, "README" is kept as "readme" in each. A single filter with a lone
// surrogate turns byte matching off for the whole matcher.
void QvEntryMatcher::AddFilters(const QvStringArray& from, std::vector<std::u16string>& units,
                                std::vector<std::string>& bytes) {
    for (const QvString& filter : from) {
        std::u16string& text = units.emplace_back(filter.View());
        if (m_bFold)
            FoldUtf16InPlace(text);
        bytes.push_back(Utf16ToUtf8(text));
        // A filter that carries stray bytes can only be compared as UTF-16.
        if (HasLoneSurrogate(text.data(), text.size()))
            m_bBytesAllowed = false;
    }
}

QvEntryMatch QvEntryMatcher::Match(const char* name, std::size_t length, bool bFolder,
                                   QvMatchScratch& scratch) const {
    const std::size_t trimmed = TrimmedLength(name, length);
    QvEntryMatch match;
    if (m_bBytesAllowed && MatchesAsBytes(name, trimmed)) {
        std::string_view bytes(name, trimmed);
        if (m_bFold) {
            FoldUtf8(bytes, scratch.foldedBytes, scratch.units);
            bytes = scratch.foldedBytes;
        }
        match = Apply<char>(bytes, m_bytes, scratch.stemBytes, bFolder);
    } else {
        scratch.units.clear();
        AppendUtf8AsUtf16(scratch.units, name, length);
        while (!scratch.units.empty() && scratch.units.back() == u' ')
            scratch.units.pop_back();
        if (m_bFold)
            FoldUtf16InPlace(scratch.units);
        match = Apply<char16_t>(scratch.units, m_units, scratch.stemUnits, bFolder);
    }
    // This has to follow Apply: PatternHits refills scratch.units, which may hold the very name
    // that Apply was reading.
    if (!bFolder && !m_patterns.empty())
        match.nPatternHits = PatternHits(name, trimmed, scratch);
    return match;
}

bool QvEntryMatcher::MatchesAsBytes(const char* name, std::size_t length) const {
    const auto* b = reinterpret_cast<const unsigned char*>(name);
    const bool ascii = std::all_of(b, b + length, [](unsigned char c) { return c < 0x80; });
    return ascii || IsValidUtf8(name, length);
}

template <typename Ch>
QvEntryMatch QvEntryMatcher::Apply(std::basic_string_view<Ch> trimmed,
                                   const QvFilterSet<Ch>& filters, std::basic_string<Ch>& stem,
                                   bool bFolder) {
    QvEntryMatch match;
    if (bFolder) {
        // The exclusions are tested first, so a folder named in both lists is excluded and gives
        // no hit.
        if (EqualsOneOf<Ch>(trimmed, filters.excludes))
            match.bExcluded = true;
        else if (EqualsOneOf<Ch>(trimmed, filters.dirs))
            match = {1, true};
        return match;
    }
    // With the extension filter "txt" and the name filter "rep", "report.txt" gives one listed
    // hit. "report.doc" fails the extension phase, and its name then gives one hit with bListed
    // false, because it contains a dot.
    ApplyFileRule<Ch>(trimmed, filters, stem, [&match](bool bListed) {
        ++match.nHits;
        match.bListed = bListed;
    });
    return match;
}

unsigned QvEntryMatcher::PatternHits(const char* name, std::size_t trimmed,
                                     QvMatchScratch& scratch) const {
    scratch.units.clear();
    AppendUtf8AsUtf16(scratch.units, name, trimmed);
    QvNamePattern::NameText(scratch.units, m_bFold, scratch.patternText);
    return static_cast<unsigned>(std::count_if(
        m_patterns.begin(), m_patterns.end(),
        [&](const QvNamePattern& pattern) { return pattern.Matches(scratch.patternText); }));
}

}  // namespace qv
