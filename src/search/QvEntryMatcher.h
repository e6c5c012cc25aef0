// The three filter kinds applied to one directory entry, on its bytes where that gives the
// answers of UTF-16 matching, else on its UTF-16 form.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/QvStringArray.h"
#include "search/QvFileRule.h"

namespace qv {

// What the rules make of one entry: nHits reports, each listing the entry when bListed. A
// folder gets at most one (the folder rule); a file one per matching filter (pair), all of
// the same kind, since the name phase runs only when the extension phase listed nothing.
struct QvEntryMatch {
    unsigned nHits = 0;
    bool bListed = false;
};

// Room the matching works in, one per thread, so that no match allocates.
struct QvMatchScratch {
    std::string stemBytes;
    std::u16string stemUnits;
    std::u16string units;
};

class QvEntryMatcher {
public:
    QvEntryMatcher(const QvStringArray& arrNameFilter, const QvStringArray& arrExtFilter,
                   const QvStringArray& arrDirFilter);

    // name holds length bytes as the file system gives them; trailing blanks are not matched.
    QvEntryMatch Match(const char* name, std::size_t length, bool bFolder,
                       QvMatchScratch& scratch) const;

private:
    // Matching on the name's bytes gives the UTF-16 answers except where a removal could
    // join stray bytes into a character; such names are matched in UTF-16.
    bool MatchesAsBytes(const char* name, std::size_t length) const;
    template <typename Ch>
    static QvEntryMatch Apply(std::basic_string_view<Ch> trimmed, const QvFilterSet<Ch>& filters,
                              std::basic_string<Ch>& stem, bool bFolder);

    QvFilterSet<char> m_bytes;
    QvFilterSet<char16_t> m_units;
    bool m_bBytesAllowed = true;
};

}  // namespace qv
