// Writes a PNG of each control into the build folder, so their look can be checked by eye.
#include <json/value.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QTest>

#include "controls/CCaption.h"
#include "controls/CQvButton.h"
#include "controls/CQvRichEditWrapper.h"
#include "controls/CQvToolOptWndA.h"
#include "controls/QvUiTestEvents.h"

namespace {

constexpr int kWaitMs = 5000;

class QvControlSnapshotTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(QDir().mkpath(QStringLiteral(QV_SNAPSHOT_DIR))); }

    // The ASSERT macros return from Save alone, so the calling test goes on after a failure here.
    // Reading the file back and comparing sizes shows that a readable PNG was written, not that
    // the picture looks right.
    static void Save(QWidget* pWidget, const char* szName) {
        const QString strPath = QStringLiteral(QV_SNAPSHOT_DIR "/%1.png").arg(szName);
        const QImage image = pWidget->grab().toImage();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(strPath)) << strPath.toStdString();
        EXPECT_TRUE(QImage(strPath).size() == image.size());
    }
};

TEST_F(QvControlSnapshotTest, MarkupLabels) {
    QWidget dialog;
    dialog.setAutoFillBackground(true);
    dialog.setPalette(QPalette(QColor(240, 240, 240)));
    dialog.resize(340, 110);
    // The controls sit on the stack with dialog as their parent, so they are declared after it and
    // destroyed first; a QWidget deletes the children it still has.
    CQvRichEditWrapper status(&dialog, 1019);
    status.setGeometry(10, 10, 320, 40);
    status.Init(true, QStringLiteral("MS Shell Dlg"), 10, QColor(52, 61, 69));
    status.SetTextColor(QColor(86, 156, 214));
    status.SetMarkupText(QvString(u"Welcome <META:\"bold\":true, \"fgcolor\":\"86|156|214\">"), -1);
    status.SetMarkupText(QvString(u"Find File:12, Folder:3<META:\"fgcolor\":\"170|119|32\">"), -1);

    CQvRichEditWrapper filter(&dialog, 1030);
    filter.setGeometry(10, 60, 200, 20);
    filter.Init(false, QStringLiteral("MS Shell Dlg"), 12, QColor(52, 61, 69));
    filter.SetTextColor(QColor(86, 156, 214));
    filter.SetEllipsis(true);
    filter.SetBorder(2, QColor(250, 250, 250), 1);
    // The empty META tag sets no attribute, but the markup parser turns down text that has no tag.
    // The text must be wider than the 200 pixel box for the ellipsis to show, which the overflow
    // check confirms.
    filter.SetMarkupText(QvString(u"*.txt, *.cpp, *.h, *.hpp, *.json, *.png<META:>"), -1);
    ASSERT_TRUE(filter.IsOverflow());

    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kWaitMs));
    Save(&dialog, "markup-labels");
}

TEST_F(QvControlSnapshotTest, FlatButtonsInTheirFourStates) {
    QWidget panel;
    panel.setAutoFillBackground(true);
    panel.setPalette(QPalette(QColor(43, 43, 43)));
    // Four 40 pixel buttons with 4 pixel gaps: the last starts at 4 + 44 * 3 = 136 and ends at
    // 176, leaving 4 of the 180 pixels.
    panel.resize(4 * 44 + 4, 28);
    const QString captions[] = {QStringLiteral(u"\u254B"), QStringLiteral(u"\u2501"),
                                QStringLiteral(u"\u25B2"), QStringLiteral(u"\u25BC")};
    CQvButton buttons[4];
    for (int k = 0; k < 4; ++k) {
        buttons[k].SetCaption(captions[k]);
        ASSERT_TRUE(buttons[k].Create(QRect(4 + 44 * k, 4, 40, 20), &panel, 6000 + k));
    }
    // Button 0 is left alone for the normal look. The press has no release after it, so button 2
    // is still held down when Save grabs the panel.
    qvtest::Move(&buttons[1], {5, 5});
    qvtest::Press(&buttons[2], {5, 5});
    buttons[3].setEnabled(false);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, kWaitMs));
    Save(&panel, "flat-buttons-normal-hover-pressed-disabled");
}

TEST_F(QvControlSnapshotTest, OptionListPopup) {
    QWidget owner;
    owner.setGeometry(40, 40, 300, 240);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner, kWaitMs));
    Json::Value param(Json::objectValue);
    param["width"] = 200;
    param["height"] = 160;
    param["retid"] = 1;
    for (const char* szItem : {"*.txt", "*.cpp", "\xED\x95\x9C\xEA\xB8\x80", "build"}) {
        // Indexing a missing key makes a null value that turns into an object or, at the first
        // append, an array, so listopt and items need no setup.
        param["listopt"]["items"].append(szItem);
    }
    // QPointer turns null when the popup is deleted, which is how the wait at the end sees that
    // close() also destroyed it.
    QPointer<CQvToolOptWndA> pPopup = new CQvToolOptWndA;
    ASSERT_TRUE(pPopup->CreateSubWnd(&owner, param, 0, 60, 60));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pPopup, kWaitMs));
    Save(pPopup, "option-list-popup");
    pPopup->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pPopup.isNull(); }, kWaitMs));
}

TEST_F(QvControlSnapshotTest, CaptionWindows) {
    QWidget window;
    window.resize(400, 40);
    CCaption top;
    ASSERT_TRUE(top.Create(0x50004000, QRect(0, 0, 400, 18), &window, 5001));
    top.m_strCaption = QStringLiteral("Search result window");
    CCaption clipped;
    // The rows of 18 and 22 pixels fill the window's height of 40; this one gets 100 of its 400
    // pixels in width, for a longer text.
    ASSERT_TRUE(clipped.Create(0x50004000, QRect(300, 18, 100, 22), &window, 5002));
    clipped.m_strCaption = QStringLiteral("Operation on every listed file");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kWaitMs));
    Save(&window, "caption-windows");
}

}  // namespace
