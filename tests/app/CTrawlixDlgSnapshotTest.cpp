// PNG snapshots of the main dialog, alone and with the result window docked under it, so their
// look can be checked by eye.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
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

constexpr int kWaitMs = 5000;

void SaveImage(const QImage& image, const char* szName) {
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QV_SNAPSHOT_DIR)));
    const QString strPath = QStringLiteral(QV_SNAPSHOT_DIR "/%1.png").arg(szName);
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(image.save(strPath)) << strPath.toStdString();
}

void Save(QWidget* pWidget, const char* szName) {
    SaveImage(pWidget->grab().toImage(), szName);
}

// The windows drawn where they lie on the screen, on one image that holds them all.
QImage Compose(std::initializer_list<QWidget*> windows) {
    QRect bounds;
    for (const QWidget* pWindow : windows)
        bounds |= pWindow->frameGeometry();
    QImage image(bounds.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    for (QWidget* pWindow : windows)
        painter.drawPixmap(pWindow->frameGeometry().topLeft() - bounds.topLeft(), pWindow->grab());
    return image;
}

TEST(CTrawlixDlgSnapshotTest, TheMainDialogAtStartAndAfterNewSearch) {
    qvtest::QvAppTestHome::Get().ResetUser();
    qvtest::QvScriptedMessageBox boxes;
    CTrawlixDlgDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kWaitMs));
    Save(&dialog, "main-dialog-start");
    dialog.OnNewSearch();
    Save(&dialog, "main-dialog-new-search");
    dialog.close();
}

TEST(CTrawlixDlgSnapshotTest, TheMainDialogWithTheResultWindowDockedUnderIt) {
    qvtest::QvAppTestHome::Get().ResetUser();
    qvtest::QvScriptedMessageBox boxes;
    qvtest::QvScriptedUiHost host;
    qvtest::TempTree tree;
    for (const char* szFile : {"report 2024.txt", "notes/todo.txt",
                               "notes/deep/a long file name.txt", "src/readme.txt"}) {
        tree.AddFile(szFile);
    }
    tree.AddFolder("src/notes");
    CTrawlixDlgDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kWaitMs));
    dialog.move(0, 0);
    qvtest::PrepareSearch(dialog, host, tree.Root(), {{"txt", 1}, {"notes", 2}});
    dialog.Controls().pSearchStart->click();
    dialog.Controls().pResult->click();
    CQvResultSubWnd* pWindow = dialog.ResultWindow();
    ASSERT_NE(pWindow, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow, kWaitMs));
    // Where the screen is too short for both, the window is pushed up; docked by a move.
    dialog.move(0, 1);
    dialog.move(0, 0);
    ASSERT_EQ(pWindow->geometry().top(), dialog.frameGeometry().bottom() + 1);
    // A second run with the window open says so on its status line.
    dialog.Controls().pSearchStart->click();
    ASSERT_EQ(pWindow->Rows().GetRowCount(), 6);
    SaveImage(Compose({&dialog, pWindow}), "main-dialog-with-results");
    dialog.close();
}

}  // namespace
