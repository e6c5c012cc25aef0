// The matching rules of the search, on names and filters of one character type.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

template <typename Ch>
struct QvFilterSet {
    std::vector<std::basic_string<Ch>> names;
    std::vector<std::basic_string<Ch>> exts;
    std::vector<std::basic_string<Ch>> dirs;
    std::vector<std::basic_string<Ch>> excludes;
};

// text with every occurrence of pattern removed, scanning left to right.
template <typename Ch>
void RemoveEvery(std::basic_string_view<Ch> text, std::basic_string_view<Ch> pattern,
                 std::basic_string<Ch>& out) {
    out.clear();
    std::size_t from = 0;
    for (std::size_t at = text.find(pattern); at != text.npos; at = text.find(pattern, from)) {
        out.append(text.substr(from, at - from));
        from = at + pattern.size();
    }
    out.append(text.substr(from));
}

// True when a non-empty filter of the list equals the whole name: the folder rule with the
// folder filters, an excluded folder with the exclusions.
template <typename Ch>
bool EqualsOneOf(std::basic_string_view<Ch> name, const std::vector<std::basic_string<Ch>>& list) {
    for (const auto& whole : list) {
        if (!whole.empty() && name == whole)
            return true;
    }
    return false;
}

// File rule. Calls hit(bAppend) once per match in order: bAppend tells whether the file is
// listed for that match (the name phase reports some matches without listing them).
// stem is scratch space, kept by the caller so no match allocates.
template <typename Ch, typename Hit>
void ApplyFileRule(std::basic_string_view<Ch> name, const QvFilterSet<Ch>& filters,
                   std::basic_string<Ch>& stem, Hit&& hit) {
    constexpr Ch kDot = static_cast<Ch>('.');
    bool bAppended = false;
    if (!filters.exts.empty()) {
        const std::size_t dot = name.rfind(kDot);
        if (dot != name.npos && dot >= 1) {
            const std::basic_string_view<Ch> ext = name.substr(dot + 1);
            for (const auto& x : filters.exts) {
                if (x.empty() || ext != x)
                    continue;
                if (filters.names.empty()) {
                    hit(true);
                    bAppended = true;
                    continue;
                }
                RemoveEvery<Ch>(name, x, stem);
                for (const auto& n : filters.names) {
                    if (std::basic_string_view<Ch>(stem).find(n) != name.npos) {
                        hit(true);
                        bAppended = true;
                    }
                }
            }
        }
    }
    if (bAppended)
        return;
    for (const auto& n : filters.names) {
        if (name.find(n) == name.npos)
            continue;
        hit(filters.exts.empty() || name.find(kDot) == name.npos);
    }
}

}  // namespace qv
