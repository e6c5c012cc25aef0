/*
 * Checks that a close requested while work is running is held until the last busy count ends.
 */
#include "appcore/QvHeldClose.h"

#include <gtest/gtest.h>

namespace {

TEST(QvHeldCloseTest, ACloseWaitsForTheLastBusyReason) {
    QvHeldClose gate;
    EXPECT_TRUE(gate.RequestClose());
    gate.BeginBusy();
    gate.BeginBusy();
    EXPECT_FALSE(gate.RequestClose());
    EXPECT_TRUE(gate.IsCloseHeld());
    EXPECT_FALSE(gate.EndBusy());
    EXPECT_TRUE(gate.EndBusy());
    EXPECT_FALSE(gate.IsCloseHeld());
    EXPECT_FALSE(gate.IsBusy());
}

TEST(QvHeldCloseTest, BusyWithoutACloseReleasesNothing) {
    QvHeldClose gate;
    gate.BeginBusy();
    EXPECT_FALSE(gate.EndBusy());
    // One EndBusy too many does not upset the count: the close that follows is still allowed.
    EXPECT_FALSE(gate.EndBusy());
    EXPECT_TRUE(gate.RequestClose());
}

}  // namespace
