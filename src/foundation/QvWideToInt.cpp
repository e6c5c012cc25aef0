/*
 * Reads a decimal number from the start of a text, collecting it in a long long so that limiting
 * to int waits until the end.
 */
#include "foundation/QvWideToInt.h"

#include <climits>

namespace qv {

int WideToInt(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool bNegative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        bNegative = text[i] == u'-';
        ++i;
    }
    long long nValue = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // Digits past INT_MAX are skipped, so nValue stays at or below INT_MAX * 10 + 9.
        if (nValue <= INT_MAX)
            nValue = nValue * 10 + (text[i] - u'0');
    }
    if (bNegative)
        nValue = -nValue;
    if (nValue > INT_MAX)
        return INT_MAX;
    if (nValue < INT_MIN)
        return INT_MIN;
    return static_cast<int>(nValue);
}

}  // namespace qv
