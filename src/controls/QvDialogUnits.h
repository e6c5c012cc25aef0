// Turns dialog-template units into pixels from the dialog font, as dialog templates expect.
#pragma once

#include <QFont>
#include <QRect>

// A control's place in a dialog template: left, top, width and height in dialog units.
struct QvDlgRect {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

class QvDialogUnits final {
public:
    // Base units come from the font: the average width of the 52 Latin letters and the
    // character cell height. A font that measures zero falls back to 1 pixel so that nothing
    // divides by zero.
    explicit QvDialogUnits(const QFont& dialogFont);
    QvDialogUnits(int nBaseWidth, int nBaseHeight);

    int BaseWidth() const { return m_nBaseWidth; }
    int BaseHeight() const { return m_nBaseHeight; }

    // x * baseWidth / 4 and y * baseHeight / 8, rounded half away from zero.
    int ToPixelsX(int nUnitsX) const;
    int ToPixelsY(int nUnitsY) const;
    QRect ToPixels(const QvDlgRect& rect) const;

private:
    int m_nBaseWidth = 1;
    int m_nBaseHeight = 1;
};
