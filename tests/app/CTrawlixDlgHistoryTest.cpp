// The history manager opened from the main dialog: what OK, Cancel and a close do to the
// stored-search list and to "env.json".
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CDlgHistoryMngr.h"
#include "app/CDlgHistoryMngrLayout.h"
#include "app/CTrawlixDlgDlg.h"
#include "app/QvAppTestHome.h"
#include "app/QvElidedLabel.h"
#include "controls/QvScriptedMessageBox.h"
#include "jsonstore/QvJsonText.h"

namespace {

namespace layout = qv::app::history_mngr;

// Works a modal dialog from inside the event loop that the dialog itself runs. Each test starts
// from a user file with two stored searches, opens the main dialog and passes a callback that
// renames, deletes, confirms or cancels in the manager. The results are then compared in up to
// three places: the combo box, the user document in memory and the file, which changes only when
// the main dialog closes.
constexpr int kWaitMs = 5000;

// The rename test compares the file with this text character by character, so even a rewrite that
// changed nothing but the spacing would show.
constexpr const char* kTwoEntries = R"json({"historysearch":[
    {"name":"2024-01-01(10:00:00)","path":"/data/a","includesub":false,
     "filterfilename":["my file"],"filterfileext":["txt"]},
    {"name":"2024-01-02(11:00:00)","path":"/data/b","includesub":true,"filterdirname":["src"]}]})json";

// Row 0 holds a summary text, so the stored entry n stands in row n + 1.
std::vector<std::string> ComboItems(const CTrawlixDlgDlg& dialog) {
    std::vector<std::string> items;
    const QComboBox* pCombo = dialog.Controls().pHistory;
    for (int i = 0; i < pCombo->count(); ++i)
        items.push_back(pCombo->itemText(i).toStdString());
    return items;
}

Json::Value Parse(const std::string& text) {
    Json::Value root;
    EXPECT_TRUE(qv::ParseJson(text, root)) << text;
    return root;
}

QPushButton* Button(CDlgHistoryMngr& manager, int nId) {
    return qobject_cast<QPushButton*>(manager.Control(nId));
}

// Appends to the name instead of replacing it: the End key puts the cursor behind the old text, so
// "-kept" gives "2024-01-01(10:00:00)-kept".
void Rename(CDlgHistoryMngr& manager, const char* szSuffix) {
    auto* pName = qobject_cast<QLineEdit*>(manager.Control(layout::kIdName));
    QTest::mouseClick(pName, Qt::LeftButton);
    QTest::keyClick(pName, Qt::Key_End);
    QTest::keyClicks(pName, szSuffix);
}

class CTrawlixDlgHistoryTest : public testing::Test {
protected:
    // The dialog is made later, in Open(), so it finds these two entries when it starts.
    void SetUp() override { qvtest::QvAppTestHome::Get().WriteUserEnv(kTwoEntries); }

    // Presses 1029 and runs act on the manager once it is up; act must end it.
    void RunManager(CTrawlixDlgDlg& dialog, const std::function<void(CDlgHistoryMngr&)>& act) {
        // click() does not return until the manager has ended, so the work is queued beforehand
        // and fires in the manager's own event loop.
        QTimer driver;
        driver.setSingleShot(true);
        QObject::connect(&driver, &QTimer::timeout, [&act] {
            auto* pManager = qobject_cast<CDlgHistoryMngr*>(QApplication::activeModalWidget());
            ASSERT_NE(pManager, nullptr);
            EXPECT_TRUE(QTest::qWaitForWindowActive(pManager, kWaitMs));
            act(*pManager);
            // A manager left open would keep click() from returning and hang the test, so it is
            // reported as a failure and then rejected.
            if (pManager->isVisible()) {
                ADD_FAILURE() << "the manager is still open";
                pManager->reject();
            }
        });
        driver.start(0);
        dialog.Controls().pHistoryMngr->click();
        // A timer that is still active means that click() came back without any event loop having
        // run.
        EXPECT_FALSE(driver.isActive()) << "the manager never ran";
    }

    CTrawlixDlgDlg* Open() {
        m_pDialog = std::make_unique<CTrawlixDlgDlg>();
        m_pDialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_pDialog.get(), kWaitMs));
        return m_pDialog.get();
    }

    // Declared before the dialog and so destroyed after it, which keeps the scripted boxes in
    // place for the dialog's whole life.
    qvtest::QvScriptedMessageBox m_boxes;
    std::unique_ptr<CTrawlixDlgDlg> m_pDialog;
};

TEST_F(CTrawlixDlgHistoryTest, ARenameReachesTheListOnlyAfterOkAndTheFileOnlyOnClose) {
    CTrawlixDlgDlg& dialog = *Open();
    const std::vector<std::string> before = ComboItems(dialog);
    RunManager(dialog, [&](CDlgHistoryMngr& manager) {
        Rename(manager, "-kept");
        EXPECT_EQ(ComboItems(dialog), before);
        QTest::mouseClick(Button(manager, layout::kIdOk), Qt::LeftButton);
    });
    EXPECT_EQ(ComboItems(dialog),
              (std::vector<std::string>{"There is a search history.", "2024-01-01(10:00:00)-kept",
                                        "2024-01-02(11:00:00)"}));
    EXPECT_EQ(dialog.Controls().pHistory->currentIndex(), 0);
    // OK has changed the list by now, but the file still holds the original text.
    EXPECT_EQ(qvtest::QvAppTestHome::Get().ReadUserEnv(), kTwoEntries);

    dialog.Controls().pExit->click();
    const Json::Value history = Parse(qvtest::QvAppTestHome::Get().ReadUserEnv())["historysearch"];
    Json::Value expected = Parse(kTwoEntries)["historysearch"];
    expected[0]["name"] = "2024-01-01(10:00:00)-kept";
    EXPECT_EQ(history, expected);

    // The list and the document agree: the renamed entry loads under its new name.
    emit dialog.Controls().pHistory->activated(1);
    EXPECT_EQ(dialog.Controls().pPath->Text().toStdString(), "/data/a");
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
}

TEST_F(CTrawlixDlgHistoryTest, DeletingEveryEntryLeavesAnEmptyHistory) {
    CTrawlixDlgDlg& dialog = *Open();
    RunManager(dialog, [](CDlgHistoryMngr& manager) {
        // Delete is pressed twice with no new selection between, so the manager has to select the
        // remaining entry by itself.
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(Button(manager, layout::kIdDelete), Qt::LeftButton);
        QTest::mouseClick(Button(manager, layout::kIdOk), Qt::LeftButton);
    });
    EXPECT_EQ(ComboItems(dialog), std::vector<std::string>{"No search history."});
    // The key stays and holds an empty array; a missing key would read as null, which does not
    // compare equal to it.
    EXPECT_EQ(dialog.Env().GetUserDocument()["historysearch"], Json::Value(Json::arrayValue));

    // Nothing is left to manage.
    dialog.Controls().pHistoryMngr->click();
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(m_boxes.ShownBoxes()[0].request.strText.toStdString(),
              "There is no saved search history.");
    EXPECT_EQ(m_boxes.ShownBoxes()[0].request.pOwner, &dialog);

    dialog.Controls().pExit->click();
    EXPECT_EQ(Parse(qvtest::QvAppTestHome::Get().ReadUserEnv())["historysearch"],
              Json::Value(Json::arrayValue));
}

TEST_F(CTrawlixDlgHistoryTest, CancelChangesNothing) {
    CTrawlixDlgDlg& dialog = *Open();
    const std::vector<std::string> before = ComboItems(dialog);
    // A copy taken before the manager opens, so later changes to the dialog's document cannot
    // reach it.
    const Json::Value document = dialog.Env().GetUserDocument();
    RunManager(dialog, [](CDlgHistoryMngr& manager) {
        // Makes both kinds of change before Cancel, so a rename or a delete applied early would
        // show in the list or the document.
        Rename(manager, "-dropped");
        QTest::mouseClick(Button(manager, layout::kIdDelete), Qt::LeftButton);
        QTest::mouseClick(Button(manager, layout::kIdCancel), Qt::LeftButton);
    });
    EXPECT_EQ(ComboItems(dialog), before);
    EXPECT_EQ(dialog.Env().GetUserDocument(), document);
}

TEST_F(CTrawlixDlgHistoryTest, ACloseWhileTheManagerIsOpenWaitsForItsOk) {
    CTrawlixDlgDlg& dialog = *Open();
    RunManager(dialog, [&](CDlgHistoryMngr& manager) {
        Rename(manager, "-last");
        dialog.RequestClose();
        // Gives a close that was merely queued the chance to happen, so the visibility check below
        // means something.
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.IsCloseHeld());
        QTest::mouseClick(Button(manager, layout::kIdOk), Qt::LeftButton);
    });
    // The held close goes through once the manager has ended, and the file can be read for the new
    // name after that.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, kWaitMs));
    const Json::Value history = Parse(qvtest::QvAppTestHome::Get().ReadUserEnv())["historysearch"];
    EXPECT_EQ(history[0]["name"].asString(), "2024-01-01(10:00:00)-last");
}

}  // namespace
