#include "search/QvEntryMatcher.h"

#include <algorithm>
#include <vector>

#include "foundation/QvUtf.h"

namespace qv {
namespace {

void Convert(const QvStringArray& from, std::vector<std::u16string>& units,
             std::vector<std::string>& bytes, bool& bBytesAllowed) {
    for (const QvString& filter : from) {
        units.emplace_back(filter.View());
        bytes.push_back(Utf16ToUtf8(filter.View()));
        // A filter that carries stray bytes can only be compared as UTF-16.
        if (HasLoneSurrogate(filter.GetString(), static_cast<std::size_t>(filter.GetLength())))
            bBytesAllowed = false;
    }
}

std::size_t TrimmedLength(const char* name, std::size_t length) {
    while (length > 0 && name[length - 1] == ' ')
        --length;
    return length;
}

}  // namespace

QvEntryMatcher::QvEntryMatcher(const QvStringArray& arrNameFilter,
                               const QvStringArray& arrExtFilter,
                               const QvStringArray& arrDirFilter) {
    Convert(arrNameFilter, m_units.names, m_bytes.names, m_bBytesAllowed);
    Convert(arrExtFilter, m_units.exts, m_bytes.exts, m_bBytesAllowed);
    Convert(arrDirFilter, m_units.dirs, m_bytes.dirs, m_bBytesAllowed);
}

QvEntryMatch QvEntryMatcher::Match(const char* name, std::size_t length, bool bFolder,
                                   QvMatchScratch& scratch) const {
    const std::size_t trimmed = TrimmedLength(name, length);
    if (m_bBytesAllowed && MatchesAsBytes(name, trimmed))
        return Apply<char>({name, trimmed}, m_bytes, scratch.stemBytes, bFolder);
    scratch.units.clear();
    AppendUtf8AsUtf16(scratch.units, name, length);
    std::u16string_view view(scratch.units);
    while (!view.empty() && view.back() == u' ')
        view.remove_suffix(1);
    return Apply<char16_t>(view, m_units, scratch.stemUnits, bFolder);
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
        if (MatchesFolderRule<Ch>(trimmed, filters))
            match = {1, true};
        return match;
    }
    ApplyFileRule<Ch>(trimmed, filters, stem, [&match](bool bListed) {
        ++match.nHits;
        match.bListed = bListed;
    });
    return match;
}

}  // namespace qv
