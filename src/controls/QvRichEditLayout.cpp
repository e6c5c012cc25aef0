/*
 * Computes the text child's rectangle from the client area, insets and border, with no window
 * involved.
 */
#include "controls/QvRichEditLayout.h"

namespace qv::ui {

QRect ComputeRichEditRect(const QRect& client, bool bMultiLine, int nCharHeight,
                          const QvRichEditInsets& insets, int nBorderStyle, int nBorderWidth) {
    // Style 2 has no side lines, so only the top and bottom give way to it.
    const int nSide = nBorderStyle == 1 ? nBorderWidth : 0;
    const int nEdge = nBorderStyle == 1 || nBorderStyle == 2 ? nBorderWidth : 0;
    // Edges as the window system counts them: right and bottom are one past the last pixel.
    const int nLeft = client.x() + insets.nLeft + nSide;
    const int nRight = client.x() + client.width() - insets.nRight - nSide;
    int nTop = client.y() + insets.nTop + nEdge;
    int nBottom = client.y() + client.height() - insets.nBottom - nEdge;
    if (!bMultiLine) {
        const int nMiddle = client.height() / 2;
        // With height 30, characters of 16, and insets and border of 1, the band runs from 5 to
        // 25.
        nTop = nMiddle - nCharHeight / 2 - insets.nTop - nEdge;
        nBottom = nMiddle + nCharHeight / 2 + insets.nBottom + nEdge;
    }
    return QRect(nLeft, nTop, nRight - nLeft, nBottom - nTop);
}

}  // namespace qv::ui
