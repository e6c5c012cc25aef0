/*
 * Checks the button's states, colours and delegate calls, and the off-screen surface CQvMemDC. The
 * tests send mouse events straight to a button and then compare its state, a rendered pixel or the
 * log that Recorder keeps as delegate. A click needs a press and a release on the button with no
 * leaving in between, and the log shows it after the "down" and the "up".
 */
#include "controls/CQvButton.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "controls/CQvMemDC.h"
#include "controls/IQvButtonDelegate.h"
#include "controls/QvUiTestEvents.h"

namespace {

using qvtest::Move;
using qvtest::Press;
using qvtest::Release;
using testing::ElementsAre;
using testing::IsEmpty;

// All three calls go into one log with the button's id, so a single comparison covers their order,
// their number and the sender.
class Recorder final : public IQvButtonDelegate {
public:
    void OnButtonDown(int nId) override { m_log.push_back("down " + std::to_string(nId)); }
    void OnButtonUp(int nId) override { m_log.push_back("up " + std::to_string(nId)); }
    void OnButtonClick(int nId) override { m_log.push_back("click " + std::to_string(nId)); }
    std::vector<std::string> m_log;
};

// The parent is declared before the button and so destroyed after it. A Qt parent deletes the
// children it still has, which must not happen to a button that is a member or a local variable.
class CQvButtonTest : public testing::Test {
protected:
    void SetUp() override {
        m_parent.resize(100, 60);
        m_button.SetCaption(QStringLiteral(u"\u25B2"));
        m_button.SetDelegate(&m_recorder);
        ASSERT_TRUE(m_button.Create(QRect(10, 10, 20, 20), &m_parent, 6002));
        m_parent.show();
    }

    // Renders anew on each call, so the colour belongs to the state the button is in now.
    QColor ColorAt(int x, int y) { return qvtest::Render(&m_button).pixelColor(x, y); }

    QWidget m_parent;
    CQvButton m_button;
    Recorder m_recorder;
};

TEST_F(CQvButtonTest, PressAndReleaseOnTheButtonClickInOrder) {
    Move(&m_button, {5, 5});
    EXPECT_EQ(m_button.GetState(), CQvButton::Hover);
    Press(&m_button, {5, 5});
    EXPECT_EQ(m_button.GetState(), CQvButton::Pressed);
    // The release alone brings both "up" and "click", in that order.
    Release(&m_button, {5, 5});
    EXPECT_THAT(m_recorder.m_log, ElementsAre("down 6002", "up 6002", "click 6002"));
    // Normal until the pointer moves again, even though it is still over the button.
    EXPECT_EQ(m_button.GetState(), CQvButton::Normal);
    Move(&m_button, {6, 6});
    EXPECT_EQ(m_button.GetState(), CQvButton::Hover);
}

TEST_F(CQvButtonTest, DoubleClickIsOneClick) {
    // The order a window system delivers a double click in.
    Press(&m_button, {5, 5});
    Release(&m_button, {5, 5});
    // Qt sends the double click in place of the second press. It does not count as a press, so the
    // release after it has nothing to end and the log keeps its three entries.
    qvtest::DoubleClick(&m_button, {5, 5});
    Release(&m_button, {5, 5});
    EXPECT_THAT(m_recorder.m_log, ElementsAre("down 6002", "up 6002", "click 6002"));
    EXPECT_EQ(m_button.GetState(), CQvButton::Normal);
}

// Once the pointer has left, the press is given up for good: neither "up" nor "click" follows.
// Positions are relative to the button, which is 20 by 20, so {40, 40} and {-3, 5} lie outside.
TEST_F(CQvButtonTest, ReleaseOutsideAfterMovingOutIsNoClick) {
    struct Case {
        const char* szName;
        std::function<void(CQvButton*)> act;
    };
    const Case cases[] = {{"move out, release outside",
                           [](CQvButton* p) {
                               Move(p, {40, 40}, Qt::LeftButton);
                               Release(p, {40, 40});
                           }},
                          {"release outside without a move",
                           [](CQvButton* p) {
                               // No move tells the button that the pointer left, so the position
                               // of the release itself has to decide.
                               Release(p, {-3, 5});
                           }},
                          {"move out and back, release inside",
                           [](CQvButton* p) {
                               Move(p, {40, 40}, Qt::LeftButton);
                               // Coming back with the button still held does not revive the press.
                               Move(p, {5, 5}, Qt::LeftButton);
                               Release(p, {5, 5});
                           }},
                          {"leave, release", [](CQvButton* p) {
                               qvtest::Leave(p);
                               // The position is inside, yet the leave before it has already ended
                               // the press.
                               Release(p, {5, 5});
                           }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        // The cases share one button and start in the state the last one left; only the log is
        // emptied.
        m_recorder.m_log.clear();
        Press(&m_button, {5, 5});
        c.act(&m_button);
        EXPECT_THAT(m_recorder.m_log, ElementsAre("down 6002"));
        // The state may be Hover or Normal, depending on where the pointer ended; it must just not
        // stay Pressed.
        EXPECT_NE(m_button.GetState(), CQvButton::Pressed);
    }
}

// The mouse events sent while disabled must leave no trace: after enabling, the state is Normal,
// not Hover, and the next press and release give one full click.
TEST_F(CQvButtonTest, DisabledButtonSendsNothingAndKeepsItsState) {
    m_button.setEnabled(false);
    EXPECT_EQ(m_button.GetState(), CQvButton::Disabled);
    Move(&m_button, {5, 5});
    Press(&m_button, {5, 5});
    Release(&m_button, {5, 5});
    qvtest::Leave(&m_button);
    EXPECT_THAT(m_recorder.m_log, IsEmpty());
    EXPECT_EQ(m_button.GetState(), CQvButton::Disabled);
    // The disabled background is the same as the normal one; only the caption colour tells them
    // apart, as the caption test checks.
    EXPECT_EQ(ColorAt(1, 1), QColor(45, 45, 48));

    m_button.setEnabled(true);
    EXPECT_EQ(m_button.GetState(), CQvButton::Normal);
    Press(&m_button, {5, 5});
    Release(&m_button, {5, 5});
    EXPECT_THAT(m_recorder.m_log, ElementsAre("down 6002", "up 6002", "click 6002"));
}

// This second button has no delegate, so each call to one must be skipped. The recorder belongs to
// m_button and stays empty, which also shows that the two buttons do not mix.
TEST_F(CQvButtonTest, WithoutDelegateColoursChangeAndNothingIsSent) {
    CQvButton button;
    ASSERT_TRUE(button.Create(QRect(40, 10, 20, 20), &m_parent, 7));
    struct Step {
        const char* szName;
        std::function<void()> act;
        CQvButton::State eState;
        QColor color;
    };
    // The steps run in order and each builds on the state before it. "released" expects Normal
    // although the pointer is still inside, and the next move brings Hover back.
    const Step steps[] = {
        {"created", [] {}, CQvButton::Normal, QColor(45, 45, 48)},
        {"hover",
         [&] {
             Move(&button, {5, 5});
         },
         CQvButton::Hover, QColor(62, 62, 64)},
        {"pressed",
         [&] {
             Press(&button, {5, 5});
         },
         CQvButton::Pressed, QColor(27, 27, 28)},
        {"released",
         [&] {
             Release(&button, {5, 5});
         },
         CQvButton::Normal, QColor(45, 45, 48)},
        {"hover again",
         [&] {
             Move(&button, {5, 6});
         },
         CQvButton::Hover, QColor(62, 62, 64)},
        {"left", [&] { qvtest::Leave(&button); }, CQvButton::Normal, QColor(45, 45, 48)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.szName);
        step.act();
        EXPECT_EQ(button.GetState(), step.eState);
        EXPECT_EQ(qvtest::Render(&button).pixelColor(1, 1), step.color);
    }
    EXPECT_THAT(m_recorder.m_log, IsEmpty());
}

// The bounding box of the pixels that differ from the background.
QRect InkBox(const QImage& image, QColor background) {
    // Starts as a null rectangle, which a union ignores, so the first differing pixel gives a box
    // of 1 by 1. An image of pure background returns it unchanged, and isEmpty is then true.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != background)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

TEST_F(CQvButtonTest, CaptionIsOneLineCentredBothWays) {
    CQvButton button;
    button.SetCaption(QStringLiteral("Ab\nCd"));
    ASSERT_TRUE(button.Create(QRect(0, 0, 80, 40), &m_parent, 1));
    const QImage image = qvtest::Render(&button);
    const QRect ink = InkBox(image, QColor(45, 45, 48));
    ASSERT_FALSE(ink.isEmpty());
    // The middle of 80 by 40 is (40, 20); the 3 pixels allow for glyphs whose ink is not centred
    // in their own line.
    EXPECT_NEAR(ink.center().x(), 40, 3);
    EXPECT_NEAR(ink.center().y(), 20, 3);
    // If the line break were obeyed, the ink would be well over one line high.
    EXPECT_LT(ink.height(), QFontMetrics(button.CaptionFont()).height() + 2);

    button.setEnabled(false);
    const QImage disabled = qvtest::Render(&button);
    bool bGreyCaption = false;
    // Disabling changes the colour and not the place of the text, so only the box found above is
    // searched.
    for (int x = ink.left(); x <= ink.right() && !bGreyCaption; ++x) {
        for (int y = ink.top(); y <= ink.bottom(); ++y) {
            if (disabled.pixelColor(x, y) == QColor(129, 129, 131))
                bGreyCaption = true;
        }
    }
    EXPECT_TRUE(bGreyCaption);
}

TEST(CQvMemDCTest, SurfaceSpansToTheRightAndBottomEdges) {
    QImage target(10, 10, QImage::Format_RGB32);
    CQvMemDC memDC;
    // A width of 0 is refused, and without a surface both GetDC and Finish return null.
    EXPECT_FALSE(memDC.Create(target, QRect(0, 0, 0, 5)));
    EXPECT_EQ(memDC.GetDC(), nullptr);
    EXPECT_EQ(memDC.Finish(), nullptr);

    // The surface starts at the origin and reaches to the right and bottom edges: 2 + 10 = 12 wide
    // and 3 + 20 = 23 high. Drawing can therefore use the target's own coordinates, and the
    // target's size of 10 by 10 does not limit it.
    ASSERT_TRUE(memDC.Create(target, QRect(2, 3, 10, 20)));
    ASSERT_NE(memDC.GetDC(), nullptr);
    memDC.GetDC()->fillRect(QRect(0, 0, 12, 23), Qt::red);
    const QPixmap* pBitmap = memDC.Finish();
    ASSERT_NE(pBitmap, nullptr);
    EXPECT_EQ(pBitmap->size(), QSize(12, 23));
    // (11, 22) is the last pixel, so the fill has reached both far edges.
    EXPECT_EQ(pBitmap->toImage().pixelColor(11, 22), QColor(Qt::red));
    memDC.Release();
    EXPECT_EQ(memDC.Finish(), nullptr);
}

TEST(CQvButtonCreateTest, NeedsAParent) {
    CQvButton button;
    EXPECT_FALSE(button.Create(QRect(0, 0, 20, 20), nullptr, 1));
    // A refused Create must not take over the id it was given, here 1.
    EXPECT_EQ(button.ButtonId(), -1);
}

}  // namespace
