/*
 * Tests the conversion from dialog units to pixels, with given base units and with ones measured
 * from a font.
 */
#include "controls/QvDialogUnits.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

namespace {

TEST(QvDialogUnitsTest, UnitsScaleByTheBaseUnitsAndRound) {
    const QvDialogUnits units(6, 13);
    struct Case {
        int nUnits;
        int nX;
        int nY;
    };
    // Across is units * 6 / 4 and down is units * 13 / 8, with halves rounded away from zero: 4
    // down is 6.5 and gives 7, -3 across is -4.5 and gives -5.
    const Case cases[] = {
        {0, 0, 0}, {4, 6, 7}, {1, 2, 2}, {3, 5, 5}, {8, 12, 13}, {10, 15, 16}, {-3, -5, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nUnits);
        EXPECT_EQ(units.ToPixelsX(c.nUnits), c.nX);
        EXPECT_EQ(units.ToPixelsY(c.nUnits), c.nY);
    }
    EXPECT_EQ(units.ToPixels(QvDlgRect{7, 7, 50, 14}), QRect(11, 11, 75, 23));
}

TEST(QvDialogUnitsTest, BaseUnitsComeFromTheDialogFont) {
    QFont font(QStringLiteral("MS Shell Dlg"));
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    const int nLetters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const QvDialogUnits units(font);
    // Adding half of 52 rounds the average letter width to the nearest pixel.
    EXPECT_EQ(units.BaseWidth(), (nLetters + 26) / 52);
    EXPECT_EQ(units.BaseHeight(), metrics.height());
    EXPECT_EQ(units.ToPixelsX(4), units.BaseWidth());
    EXPECT_EQ(units.ToPixelsY(8), units.BaseHeight());
}

TEST(QvDialogUnitsTest, ZeroBaseUnitsFallBackToOnePixel) {
    const QvDialogUnits units(0, -4);
    EXPECT_EQ(units.BaseWidth(), 1);
    EXPECT_EQ(units.BaseHeight(), 1);
    // With both bases at 1, 8 units across are 8 * 1 / 4 = 2 pixels.
    EXPECT_EQ(units.ToPixelsX(8), 2);
}

}  // namespace
