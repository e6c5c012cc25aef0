// On a real X server with a window manager: the stored rectangle is the outer frame, so the
// window comes back exactly where it was instead of creeping by its title bar at each start,
// and the result window docks below that frame.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "app/CTrawlixDlgDlg.h"
#include "app/QvAppTestHome.h"
#include "app/QvDialogDriver.h"
#include "controls/QvScriptedMessageBox.h"
#include "controls/QvScriptedUiHost.h"
#include "resultwnd/CQvResultSubWnd.h"
#include "support/TempTree.h"

namespace {

// Compares frame rectangles, title bar and borders included, with what the dialog stores and with
// where the result window stands. The window manager answers moves and shows in its own time, so
// positions are polled up to this limit instead of being read once. One test closes and reopens
// the dialog several times and carries the stored rectangle from round to round; the other moves
// the dialog while the result window is visible and while it is hidden.
constexpr int kWaitMs = 10000;

// QWidget::move() places a window by the corner of its frame, so the wait compares frameGeometry()
// and not geometry(). Returns false on a timeout.
bool MoveFrameTo(CTrawlixDlgDlg& dialog, QPoint place) {
    dialog.move(place);
    return QTest::qWaitFor([&] { return dialog.frameGeometry().topLeft() == place; }, kWaitMs);
}

// Below the outer frame, with its width, 400 high.
QRect DockedBelow(const CTrawlixDlgDlg& dialog) {
    // A frame at (100, 80) of 500 by 300 gives a top of 380. QRect::bottom() would give 379, one
    // pixel too high.
    const QRect frame = dialog.frameGeometry();
    return QRect(frame.left(), frame.top() + frame.height(), frame.width(), 400);
}

bool WaitForFrame(CTrawlixDlgDlg& dialog) {
    // Until the window is framed both tops are equal; a title bar pushes the client area down.
    return QTest::qWaitFor([&] { return dialog.frameGeometry().top() < dialog.geometry().top(); },
                           kWaitMs);
}

QRect StoredRect() {
    CQvJSONFileMng env;
    env.Load(QvString(u"env.json"));
    int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
    env.GetIntValue(QvString(u"applastpos.left"), 2, nLeft);
    env.GetIntValue(QvString(u"applastpos.top"), 2, nTop);
    env.GetIntValue(QvString(u"applastpos.right"), 2, nRight);
    env.GetIntValue(QvString(u"applastpos.bottom"), 2, nBottom);
    // The stored right and bottom lie one past the last pixel, while this QRect constructor takes
    // the last pixel itself. Left 300 and right 800 become 300 to 799, a width of 500.
    return QRect(QPoint(nLeft, nTop), QPoint(nRight - 1, nBottom - 1));
}

TEST(CTrawlixDlgPositionTest, TheWindowComesBackWhereItWasStartAfterStart) {
    // Another platform plugin may have no window manager behind it, and the test would then
    // measure nothing.
    ASSERT_EQ(QGuiApplication::platformName().toStdString(), "xcb");
    qvtest::QvAppTestHome::Get().ResetUser();
    qvtest::QvScriptedMessageBox boxes;
    const QPoint place(300, 200);
    {
        CTrawlixDlgDlg dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kWaitMs));
        // The move has to come after the framing, or the position would be matched against a
        // rectangle without a title bar.
        ASSERT_TRUE(WaitForFrame(dialog)) << "no window manager framed the window";
        dialog.move(place);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return dialog.frameGeometry().topLeft() == place; }, kWaitMs))
            << "frame at " << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y();
        // Leaving by the button stores the rectangle; the block then destroys this dialog before
        // the next one is made.
        dialog.Controls().pExit->click();
    }
    QRect stored = StoredRect();
    EXPECT_EQ(stored.topLeft(), place);
    // An error of one title bar per start would add up over the rounds, since each start begins
    // from what the last one stored.
    for (int nStart = 0; nStart < 3; ++nStart) {
        SCOPED_TRACE(nStart);
        CTrawlixDlgDlg dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kWaitMs));
        ASSERT_TRUE(WaitForFrame(dialog));
        // The window manager applies the frame when it gets to it, later under load.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.frameGeometry() == stored; }, kWaitMs))
            << "frame at " << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y() << " "
            << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height();
        EXPECT_GT(dialog.geometry().top(), stored.top()) << "the frame has a title bar";
        dialog.Controls().pExit->click();
        stored = StoredRect();
        // Compared with the first place and not with the previous round, so a slow drift cannot
        // pass.
        EXPECT_EQ(stored.topLeft(), place);
    }
}

TEST(CTrawlixDlgPositionTest, TheResultWindowDocksBelowTheFrameAlsoAfterAMoveWhileHidden) {
    qvtest::QvAppTestHome::Get().ResetUser();
    qvtest::QvScriptedMessageBox boxes;
    qvtest::QvScriptedUiHost host;
    qvtest::TempTree tree;
    tree.AddFile("a.txt");
    tree.AddFile("sub/b.txt");
    CTrawlixDlgDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kWaitMs));
    ASSERT_TRUE(WaitForFrame(dialog)) << "no window manager framed the window";
    ASSERT_TRUE(MoveFrameTo(dialog, QPoint(100, 80)));
    qvtest::PrepareSearch(dialog, host, tree.Root(), {{"txt", 1}});
    dialog.Controls().pSearchStart->click();
    dialog.Controls().pResult->click();
    CQvResultSubWnd* pWindow = dialog.ResultWindow();
    ASSERT_NE(pWindow, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow, kWaitMs));
    EXPECT_EQ(pWindow->Rows().GetRowCount(), 2);
    // Works out the target again at each poll, so it stays right while either window is still
    // being moved.
    const auto docked = [&] { return pWindow->frameGeometry() == DockedBelow(dialog); };
    EXPECT_TRUE(QTest::qWaitFor(docked, kWaitMs))
        << "made at " << pWindow->frameGeometry().x() << "," << pWindow->frameGeometry().y();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }, kWaitMs))
        << "the dialog keeps the focus";

    ASSERT_TRUE(MoveFrameTo(dialog, QPoint(260, 150)));
    EXPECT_TRUE(QTest::qWaitFor(docked, kWaitMs))
        << "at " << pWindow->frameGeometry().x() << "," << pWindow->frameGeometry().y();

    dialog.Controls().pResult->click();
    ASSERT_FALSE(pWindow->isVisible());
    // Moved while the result window is hidden, so showing it again at its old place would fail the
    // next check.
    ASSERT_TRUE(MoveFrameTo(dialog, QPoint(40, 30)));
    dialog.Controls().pResult->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor(docked, kWaitMs))
        << "shown at " << pWindow->frameGeometry().x() << "," << pWindow->frameGeometry().y();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }, kWaitMs));
    dialog.Controls().pExit->click();
}

}  // namespace
