/*
 * Converts dialog units to pixels from two base units, either measured from a font or given
 * directly. Both constructors keep the bases at 1 or more.
 */
#include "controls/QvDialogUnits.h"

#include <QFontMetrics>
#include <algorithm>

namespace {

// The rounding of a multiply-then-divide, half away from zero.
int MulDiv(int nValue, int nNumerator, int nDenominator) {
    // The product is formed in 64 bits, so it cannot overflow before the division.
    const long long nProduct = static_cast<long long>(nValue) * nNumerator;
    const long long nHalf = nDenominator / 2;
    // Division truncates towards zero, so half is added away from zero first: 5 units at base
    // width 6 give (30 + 2) / 4 = 8, and -5 give -8.
    return static_cast<int>(nProduct >= 0 ? (nProduct + nHalf) / nDenominator
                                          : (nProduct - nHalf) / nDenominator);
}

}  // namespace

QvDialogUnits::QvDialogUnits(const QFont& dialogFont) {
    const QFontMetrics metrics(dialogFont);
    const int nLetters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Adding 26, half of 52, rounds the average: a total advance of 340 gives 366 / 52 = 7.
    m_nBaseWidth = std::max(1, (nLetters + 26) / 52);
    m_nBaseHeight = std::max(1, metrics.height());
}

QvDialogUnits::QvDialogUnits(int nBaseWidth, int nBaseHeight)
    : m_nBaseWidth(std::max(1, nBaseWidth)), m_nBaseHeight(std::max(1, nBaseHeight)) {}

int QvDialogUnits::ToPixelsX(int nUnitsX) const {
    return MulDiv(nUnitsX, m_nBaseWidth, 4);
}

int QvDialogUnits::ToPixelsY(int nUnitsY) const {
    return MulDiv(nUnitsY, m_nBaseHeight, 8);
}

QRect QvDialogUnits::ToPixels(const QvDlgRect& rect) const {
    // Position and size are converted one by one, as the dialog manager does with templates.
    return QRect(ToPixelsX(rect.x), ToPixelsY(rect.y), ToPixelsX(rect.cx), ToPixelsY(rect.cy));
}
