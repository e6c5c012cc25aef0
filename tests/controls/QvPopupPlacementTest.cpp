/*
 * Tests PlacePopup, which moves a wanted top left corner so that the popup stays within the right
 * and bottom edges of the screen nearest to that point. With no screens the point comes back
 * unchanged.
 */
#include "controls/QvPopupPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(QvPopupPlacementTest, PushedLeftAndUpOnlyAsFarAsTheScreenNeeds) {
    const QRect primary(0, 0, 1920, 1080);
    const QRect right(1920, 0, 1280, 1024);
    const QRect below(0, 1080, 1920, 1080);
    struct Case {
        const char* szName;
        QList<QRect> screens;
        QPoint wanted;
        QSize size;
        QPoint expected;
    };
    // The limit is the screen's far edge minus the popup size: 1920 - 400 = 1520 across and 1080 -
    // 300 = 780 down. On the second monitor it is 1920 + 1280 - 400 = 2800 and 1024 - 300 = 724. A
    // popup 2000 pixels wide gets 1920 - 2000 = -80, as nothing pulls it back to the left edge.
    const Case cases[] = {
        {"fits", {primary}, {100, 100}, {400, 300}, {100, 100}},
        {"right edge exactly", {primary}, {1520, 100}, {400, 300}, {1520, 100}},
        {"past the right edge", {primary}, {1700, 100}, {400, 300}, {1520, 100}},
        {"past the bottom edge", {primary}, {100, 1000}, {400, 300}, {100, 780}},
        {"past both", {primary}, {1900, 1070}, {400, 300}, {1520, 780}},
        {"left and top edges are not checked", {primary}, {-50, -20}, {400, 300}, {-50, -20}},
        {"wider than the screen goes past the left", {primary}, {10, 10}, {2000, 100}, {-80, 10}},
        {"one screen limits even a point beyond it",
         {primary},
         {2500, 100},
         {400, 300},
         {1520, 100}},
        {"second monitor limits on its own edges",
         {primary, right},
         {3000, 900},
         {400, 300},
         {2800, 724}},
        {"first of two monitors", {primary, right}, {1700, 100}, {400, 300}, {1520, 100}},
        {"nearest monitor to a point off every screen",
         {primary, right},
         {3400, 50},
         {400, 300},
         {2800, 50}},
        {"monitor below", {primary, below}, {100, 2000}, {400, 300}, {100, 1860}},
        {"no monitor keeps the point", {}, {5000, 5000}, {400, 300}, {5000, 5000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(qv::ui::PlacePopup(c.wanted, c.size, c.screens), c.expected);
    }
}

}  // namespace
