/*
 * Compares dotted version numbers as digit strings, without converting them, so a long part cannot
 * overflow.
 */
#include "update/QvVersionCompare.h"

#include <cstddef>

namespace qv {
namespace {

// The next part of the version as a number, leading zeros and length aside.
std::string_view NextPart(std::string_view& rest) {
    const std::size_t dot = rest.find('.');
    std::string_view part = rest.substr(0, dot);
    rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    // Keeps the last digit: "007" becomes "7" and "000" becomes "0".
    while (part.size() > 1 && part[0] == '0')
        part.remove_prefix(1);
    return part;
}

int CompareParts(std::string_view a, std::string_view b) {
    if (a.empty())
        a = "0";
    if (b.empty())
        b = "0";
    // With leading zeros gone the longer number is the larger, so "10" is above "9".
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

}  // namespace

bool IsVersionText(std::string_view text) {
    bool bDigitSeen = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            bDigitSeen = true;
        } else if (c == '.' && bDigitSeen) {
            // A digit must follow again, which refuses "1..2" and "1.".
            bDigitSeen = false;
        } else {
            return false;
        }
    }
    return bDigitSeen;
}

int CompareVersions(std::string_view a, std::string_view b) {
    while (!a.empty() || !b.empty()) {
        const int nOrder = CompareParts(NextPart(a), NextPart(b));
        if (nOrder != 0)
            return nOrder;
    }
    return 0;
}

}  // namespace qv
