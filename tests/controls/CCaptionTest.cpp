/*
 * Checks how the caption control paints itself and when it shows its tip. The painting tests
 * render the control to an image and compare single pixels; the tip tests send the mouse and help
 * events themselves and then ask QToolTip what is shown. The fixture's parent window is on screen
 * before a caption is created in it, and the tip is gone before the next test starts.
 */
#include "controls/CCaption.h"

#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include "controls/QvUiTestEvents.h"

namespace {

constexpr int kWaitMs = 5000;
const QColor kPanel(60, 63, 65);

class CCaptionTest : public testing::Test {
protected:
    void SetUp() override {
        m_parent.resize(400, 100);
        m_parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_parent, kWaitMs));
    }

    // Qt has one tip for the whole application and may hide it with a delay, so the wait keeps it
    // from showing up in the next test.
    void TearDown() override {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, kWaitMs));
    }

    // Asks for the tip as the window system does after the pointer rests on the caption.
    static void AskForTip(CCaption* pCaption) {
        // Sent straight to the caption, so the tip can be checked as soon as sendEvent returns.
        QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), pCaption->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(pCaption, &event);
    }

    QWidget m_parent;
};

// The left and top edges are light, the right and bottom edges dark. For 200 by 18 the last column
// is 199 and the last row 17.
TEST_F(CCaptionTest, PanelEdgeAndTextColours) {
    CCaption caption;
    ASSERT_TRUE(caption.Create(0x50000000, QRect(0, 0, 200, 18), &m_parent, 5001));
    caption.m_strCaption = QStringLiteral("Search result window");
    const QImage image = qvtest::Render(&caption);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(85, 85, 85));
    EXPECT_EQ(image.pixelColor(0, 10), QColor(85, 85, 85));
    EXPECT_EQ(image.pixelColor(100, 0), QColor(85, 85, 85));
    EXPECT_EQ(image.pixelColor(199, 10), QColor(48, 51, 52));
    EXPECT_EQ(image.pixelColor(100, 17), QColor(48, 51, 52));
    EXPECT_EQ(image.pixelColor(195, 9), kPanel);
    bool bText = false;
    // Smoothed glyph edges blend with the panel, so one pixel in the pure text colour is enough.
    for (int x = 10; x < 60 && !bText; ++x) {
        for (int y = 1; y < 17; ++y)
            bText = bText || image.pixelColor(x, y) == QColor(113, 167, 199);
    }
    EXPECT_TRUE(bText);
}

TEST_F(CCaptionTest, LongCaptionIsClippedAtTheInnerMargin) {
    CCaption caption;
    ASSERT_TRUE(caption.Create(0x50004000, QRect(0, 0, 100, 18), &m_parent, 5002));
    caption.m_strCaption = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    const QImage image = qvtest::Render(&caption);
    // At a width of 100, column 99 is the edge and columns 90 to 98 are the margin, which must
    // hold no ink.
    for (int x = 90; x < 99; ++x) {
        for (int y = 1; y < 17; ++y) {
            ASSERT_EQ(image.pixelColor(x, y), kPanel) << x << "," << y;
        }
    }
    // The text runs right up to the margin: no "..." leaves a gap before it.
    bool bInkNearMargin = false;
    for (int x = 80; x < 90; ++x) {
        for (int y = 1; y < 17; ++y)
            bInkNearMargin = bInkNearMargin || image.pixelColor(x, y) != kPanel;
    }
    EXPECT_TRUE(bInkNearMargin);
}

// The style lacks the bit 0x4000 that the tip tests set, so the text in m_strToolTip has no
// effect.
TEST_F(CCaptionTest, WithoutTheTooltipBitNoTipIsShown) {
    CCaption caption;
    ASSERT_TRUE(caption.Create(0x50000000, QRect(0, 0, 200, 18), &m_parent, 5001));
    caption.m_strToolTip = QStringLiteral("This window is used to search results.");
    EXPECT_FALSE(caption.HasToolTip());
    qvtest::Move(&caption, {5, 5});
    AskForTip(&caption);
    EXPECT_FALSE(QToolTip::isVisible());
    // Qt's own tip property must stay empty too, or QWidget would show that text by itself.
    EXPECT_TRUE(caption.toolTip().isEmpty());
}

TEST_F(CCaptionTest, TooltipFollowsTheTextAndAClickHidesIt) {
    CCaption caption;
    ASSERT_TRUE(caption.Create(0x50004000, QRect(0, 0, 200, 18), &m_parent, 5001));
    ASSERT_TRUE(caption.HasToolTip());
    caption.m_strToolTip = QStringLiteral("This window is used to search results.");
    qvtest::Move(&caption, {5, 5});
    AskForTip(&caption);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), caption.m_strToolTip);

    // The text is assigned without telling the control, so it has to be read again when the next
    // tip is asked for.
    caption.m_strToolTip = QStringLiteral("Work on the results.");
    qvtest::Move(&caption, {6, 5});
    AskForTip(&caption);
    EXPECT_EQ(QToolTip::text(), "Work on the results.");

    QTest::mousePress(&caption, Qt::LeftButton, {}, QPoint(6, 5));
    // No wait here, unlike in TearDown: the press itself must hide the tip at once.
    EXPECT_FALSE(QToolTip::isVisible());
    QTest::mouseRelease(&caption, Qt::LeftButton, {}, QPoint(6, 5));
}

TEST(CCaptionCreateTest, NeedsAParent) {
    CCaption caption;
    EXPECT_FALSE(caption.Create(0x50004000, QRect(0, 0, 10, 10), nullptr, 1));
}

}  // namespace
