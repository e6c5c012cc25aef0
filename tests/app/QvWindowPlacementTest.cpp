/*
 * Checks where a window frame is placed for a given set of screens: a frame that overlaps a screen
 * stays, and one outside them moves onto the nearest.
 */
#include "app/QvWindowPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(QvWindowPlacementTest, AFrameOnNoScreenMovesOntoTheNearestOne) {
    const QList<QRect> two = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    // The third-monitor frame ends up at x = 1920 + 1280 - 700 = 2500 with y unchanged, the one
    // below at y = 1024 - 300 = 724. At x = -600 a width of 700 still shows 100 pixels, so that
    // frame stays.
    struct Case {
        const char* szWhat;
        QList<QRect> screens;
        QRect frame;
        QPoint expected;
    } cases[] = {
        {"on the first screen", two, QRect(100, 100, 700, 300), QPoint(100, 100)},
        {"across both screens", two, QRect(1800, 50, 700, 300), QPoint(1800, 50)},
        {"partly off the left edge", two, QRect(-600, 10, 700, 300), QPoint(-600, 10)},
        {"where a third monitor on the right was", two, QRect(3400, 200, 700, 300),
         QPoint(2500, 200)},
        {"below the second screen", two, QRect(2300, 1500, 700, 300), QPoint(2300, 724)},
        {"far above and left", two, QRect(-5000, -4000, 700, 300), QPoint(0, 0)},
        {"larger than the nearest screen",
         {QRect(0, 0, 640, 480)},
         QRect(900, 900, 700, 500),
         QPoint(0, 0)},
        {"no screens at all", {}, QRect(-5000, -4000, 700, 300), QPoint(-5000, -4000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        EXPECT_EQ(qv::app::PlaceOnAScreen(c.frame, c.screens), c.expected);
    }
}

}  // namespace
