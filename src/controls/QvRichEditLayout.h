// Where a markup label puts its text child inside its client area.
#pragma once

#include <QRect>

struct QvRichEditInsets {
    int nLeft = 1;
    int nTop = 1;
    int nRight = 1;
    int nBottom = 1;
};

namespace qv::ui {

// nBorderStyle: 0 none, 1 all four sides, 2 top and bottom only. A single-line label gets a
// band of nCharHeight centred vertically; a multi-line one the whole inside.
QRect ComputeRichEditRect(const QRect& client, bool bMultiLine, int nCharHeight,
                          const QvRichEditInsets& insets, int nBorderStyle, int nBorderWidth);

}  // namespace qv::ui
