/*
 * Computes the place of each child of the result window from the client size alone: a caption
 * across the top, a fixed column at the right, and the list in the remaining space.
 */
#include "resultwnd/QvResultSubWndLayout.h"

namespace qv::result {
namespace {

constexpr int kCaptionHeight = 18;
constexpr int kColumnWidth = 100;
constexpr int kOperationCaptionBottom = 40;
constexpr int kFirstButtonTop = 42;
constexpr int kButtonHeight = 30;
constexpr int kButtonStep = 32;

// A rectangle as the window system gives one: right and bottom lie just outside it.
QRect Edges(int nLeft, int nTop, int nRight, int nBottom) {
    // QRect takes a size, so a 500 by 300 client gives the list (0, 18), 400 wide and 282 high.
    return QRect(nLeft, nTop, nRight - nLeft, nBottom - nTop);
}

}  // namespace

QRect TopCaptionRect(QSize client) {
    return Edges(0, 0, client.width(), kCaptionHeight);
}

QRect ResultListRect(QSize client) {
    return Edges(0, kCaptionHeight, client.width() - kColumnWidth, client.height());
}

QRect OperationCaptionRect(QSize client) {
    return Edges(client.width() - kColumnWidth, kCaptionHeight, client.width(),
                 kOperationCaptionBottom);
}

QRect OperationButtonRect(QSize client, int nIndex) {
    // Button 5 starts at 42 + 32 * 5 = 202 and ends at 232; the step leaves 2 pixels between
    // buttons.
    const int nTop = kFirstButtonTop + kButtonStep * nIndex;
    return Edges(client.width() - kColumnWidth, nTop, client.width(), nTop + kButtonHeight);
}

}  // namespace qv::result
