// On a real X server with a window manager: the stored rectangle is the outer frame, so the
// window comes back exactly where it was instead of creeping by its title bar at each start.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "app/CTrawlixDlgDlg.h"
#include "app/QvAppTestHome.h"
#include "controls/QvScriptedMessageBox.h"

namespace {

constexpr int kWaitMs = 10000;

bool WaitForFrame(CTrawlixDlgDlg& dialog) {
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
    return QRect(QPoint(nLeft, nTop), QPoint(nRight - 1, nBottom - 1));
}

TEST(CTrawlixDlgPositionTest, TheWindowComesBackWhereItWasStartAfterStart) {
    ASSERT_EQ(QGuiApplication::platformName().toStdString(), "xcb");
    qvtest::QvAppTestHome::Get().ResetUser();
    qvtest::QvScriptedMessageBox boxes;
    const QPoint place(300, 200);
    {
        CTrawlixDlgDlg dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kWaitMs));
        ASSERT_TRUE(WaitForFrame(dialog)) << "no window manager framed the window";
        dialog.move(place);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return dialog.frameGeometry().topLeft() == place; }, kWaitMs))
            << "frame at " << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y();
        dialog.Controls().pExit->click();
    }
    QRect stored = StoredRect();
    EXPECT_EQ(stored.topLeft(), place);
    for (int nStart = 0; nStart < 3; ++nStart) {
        SCOPED_TRACE(nStart);
        CTrawlixDlgDlg dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kWaitMs));
        ASSERT_TRUE(WaitForFrame(dialog));
        QTest::qWait(200);
        EXPECT_EQ(dialog.frameGeometry(), stored);
        EXPECT_GT(dialog.geometry().top(), stored.top()) << "the frame has a title bar";
        dialog.Controls().pExit->click();
        stored = StoredRect();
        EXPECT_EQ(stored.topLeft(), place);
    }
}

}  // namespace
