// The filters of a search applied to one directory entry, on its bytes where that gives the
// answers of UTF-16 matching, else on its UTF-16 form.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/QvStringArray.h"
#include "search/QvFileRule.h"
#include "search/QvNamePattern.h"
#include "search/QvSearchOptions.h"

namespace qv {

// What the filters make of one entry: nHits reports of the file or folder rule, each listing
// the entry when bListed, then, for a file, nPatternHits more, each listing it. A folder gets
// at most one (the folder rule); a file one per matching filter (pair), all of the same kind,
// since the name phase runs only when the extension phase listed nothing. An excluded folder
// gets none and is not entered.
struct QvEntryMatch {
    unsigned nHits = 0;
    bool bListed = false;
    unsigned nPatternHits = 0;
    bool bExcluded = false;

    unsigned Reports() const { return nHits + nPatternHits; }
    bool Lists() const { return (bListed && nHits > 0) || nPatternHits > 0; }
};

// Room the matching works in, one per thread, so that no match allocates.
struct QvMatchScratch {
    std::string stemBytes;
    std::u16string stemUnits;
    std::u16string units;
    std::string foldedBytes;
    std::u32string patternText;
};

class QvEntryMatcher {
public:
    // The options' patterns, exclusions and case rule; the rest is the walk's.
    QvEntryMatcher(const QvStringArray& arrNameFilter, const QvStringArray& arrExtFilter,
                   const QvStringArray& arrDirFilter, const QvSearchOptions& options = {});

    // name holds length bytes as the file system gives them; trailing blanks are not matched.
    QvEntryMatch Match(const char* name, std::size_t length, bool bFolder,
                       QvMatchScratch& scratch) const;

private:
    void AddFilters(const QvStringArray& from, std::vector<std::u16string>& units,
                    std::vector<std::string>& bytes);
    // Matching on the name's bytes gives the UTF-16 answers except where a removal could
    // join stray bytes into a character; such names are matched in UTF-16.
    bool MatchesAsBytes(const char* name, std::size_t length) const;
    template <typename Ch>
    static QvEntryMatch Apply(std::basic_string_view<Ch> trimmed, const QvFilterSet<Ch>& filters,
                              std::basic_string<Ch>& stem, bool bFolder);
    unsigned PatternHits(const char* name, std::size_t trimmed, QvMatchScratch& scratch) const;

    QvFilterSet<char> m_bytes;
    QvFilterSet<char16_t> m_units;
    std::vector<QvNamePattern> m_patterns;
    bool m_bFold;
    bool m_bBytesAllowed = true;
};

}  // namespace qv
