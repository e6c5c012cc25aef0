// PNG snapshots of the main dialog, so its look can be checked by eye.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>

#include "app/CTrawlixDlgDlg.h"
#include "app/QvAppTestHome.h"
#include "controls/QvScriptedMessageBox.h"

namespace {

constexpr int kWaitMs = 5000;

void Save(QWidget* pWidget, const char* szName) {
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QV_SNAPSHOT_DIR)));
    const QString strPath = QStringLiteral(QV_SNAPSHOT_DIR "/%1.png").arg(szName);
    const QImage image = pWidget->grab().toImage();
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(image.save(strPath)) << strPath.toStdString();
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

}  // namespace
