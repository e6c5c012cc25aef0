/*
 * Parses the numeric option values of the tools and words the error.
 */
#include "tools/common/QvToolOptions.h"

#include <charconv>

namespace qv::tools {

bool ParseToolNumber(const std::string& strValue, long nMin, long nMax, const char* szWhat,
                     long& nNumber, std::string& error) {
    long nParsed = 0;
    const char* pEnd = strValue.data() + strValue.size();
    const auto [pStop, ec] = std::from_chars(strValue.data(), pEnd, nParsed);
    // from_chars stops at the first character it cannot use, so "80x" parses as 80 and is refused
    // because pStop is not pEnd. nNumber is then left unchanged.
    if (strValue.empty() || ec != std::errc() || pStop != pEnd || nParsed < nMin ||
        nParsed > nMax) {
        error = std::string(szWhat) + " must be a whole number from " + std::to_string(nMin) +
                " to " + std::to_string(nMax) + ", not \"" + strValue + "\"";
        return false;
    }
    nNumber = nParsed;
    return true;
}

}  // namespace qv::tools
