/*
 * Drives the destination dialog through its real widgets, while two scripted fixture members take
 * its message boxes and its folder chooser. A test sets the dialog's public members before opening
 * it, because opening carries them into the title, the field and the check box. Ok copies the
 * widgets back into the members, and Cancel leaves the members alone. What the dialog asked is
 * read from the scripted members after the step that made it ask.
 */
#include "resultwnd/CDlgDestSelect.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "controls/QvDialogUnits.h"
#include "controls/QvQtText.h"
#include "controls/QvScriptedMessageBox.h"
#include "controls/QvScriptedUiHost.h"

namespace {

// An upper limit in milliseconds, not a delay: the waits return as soon as the window is ready.
constexpr int kWaitMs = 5000;

// The members below are created before a test body makes its dialog and destroyed after it, so
// they cover the dialog's whole life.
class CDlgDestSelectTest : public testing::Test {
protected:
    // Returns void because the ASSERT macros need it. A failed wait leaves only this helper, and
    // the calling test goes on.
    void Open(CDlgDestSelect& dialog) {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kWaitMs));
    }
    // Matches the whole visible text, case included: this dialog has "Ok", so "OK" would give
    // null.
    QPushButton* Button(const CDlgDestSelect& dialog, const char* szText) {
        for (QPushButton* pButton : dialog.findChildren<QPushButton*>()) {
            if (pButton->text() == QLatin1String(szText))
                return pButton;
        }
        return nullptr;
    }

    qvtest::QvScriptedUiHost m_host;
    qvtest::QvScriptedMessageBox m_boxes;
};

// The dialog is not shown here, so its layout must be complete after construction.
TEST_F(CDlgDestSelectTest, TheTemplateIsLaidOutInDialogUnits) {
    CDlgDestSelect dialog(nullptr);
    const QvDialogUnits units(dialog.font());
    // family() gives the name that was asked for, so this holds even where another font is drawn
    // in its place.
    EXPECT_EQ(dialog.font().family(), QStringLiteral("MS Shell Dlg"));
    EXPECT_EQ(dialog.font().pointSize(), 8);
    EXPECT_EQ(dialog.size(), QSize(units.ToPixelsX(309), units.ToPixelsY(46)));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dest Select Dialog"));
    // The numbers are left, top, width and height in dialog units: 30 + 272 = 302, which leaves 7
    // of the 309 units as the right margin. Cancel ends there too, at 252 + 50.
    EXPECT_EQ(dialog.DestPathEdit()->geometry(), units.ToPixels({30, 7, 272, 14}));
    EXPECT_EQ(dialog.UniqueNameBox()->geometry(), units.ToPixels({30, 23, 75, 10}));
    EXPECT_EQ(dialog.UniqueNameBox()->text(), QStringLiteral("Make UniqueName"));
    QPushButton* pOk = Button(dialog, "Ok");
    ASSERT_NE(pOk, nullptr);
    EXPECT_TRUE(pOk->isDefault());
    EXPECT_EQ(pOk->geometry(), units.ToPixels({201, 25, 50, 14}));
    ASSERT_NE(Button(dialog, "Cancel"), nullptr);
    EXPECT_EQ(Button(dialog, "Cancel")->geometry(), units.ToPixels({252, 25, 50, 14}));
    // The label is found by its text, so the flag is needed: without it, a missing label would
    // skip the geometry check and the test would pass.
    bool bLabel = false;
    for (QLabel* pLabel : dialog.findChildren<QLabel*>()) {
        if (pLabel->text() == QStringLiteral("Dest:")) {
            bLabel = true;
            EXPECT_EQ(pLabel->geometry(), units.ToPixels({10, 9, 18, 8}));
        }
    }
    EXPECT_TRUE(bLabel);
}

TEST_F(CDlgDestSelectTest, OpeningShowsTheTitleAndTheValuesAndOkTakesThemBack) {
    CDlgDestSelect dialog(nullptr);
    dialog.m_strTitle = QStringLiteral("Please specify a path to copy.");
    dialog.m_strDestPath = QStringLiteral("/last/dest");
    dialog.m_bUniqueName = true;
    Open(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Please specify a path to copy."));
    EXPECT_EQ(dialog.DestPathEdit()->text(), QStringLiteral("/last/dest"));
    EXPECT_TRUE(dialog.UniqueNameBox()->isChecked());

    // Both values differ from the ones the dialog opened with, so the checks below prove that Ok
    // wrote each of them.
    dialog.DestPathEdit()->setText(QStringLiteral("/new"));
    dialog.UniqueNameBox()->setChecked(false);
    Button(dialog, "Ok")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_strDestPath, QStringLiteral("/new"));
    EXPECT_FALSE(dialog.m_bUniqueName);
}

TEST_F(CDlgDestSelectTest, CancelKeepsTheMembers) {
    CDlgDestSelect dialog(nullptr);
    dialog.m_strDestPath = QStringLiteral("/kept");
    Open(dialog);
    dialog.DestPathEdit()->setText(QStringLiteral("/typed"));
    Button(dialog, "Cancel")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.m_strDestPath, QStringLiteral("/kept"));
}

// The box starts checked, so the first click unchecks it and the second checks it again. Two
// clicks with one recorded box mean that only the unchecking warned.
TEST_F(CDlgDestSelectTest, UncheckingUniqueNamesWarnsAndCheckingDoesNot) {
    CDlgDestSelect dialog(nullptr);
    dialog.m_bUniqueName = true;
    Open(dialog);
    dialog.UniqueNameBox()->click();
    dialog.UniqueNameBox()->click();
    const auto shown = m_boxes.ShownBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].request.strText,
              QStringLiteral("The same file or folder will be replaced."));
    EXPECT_EQ(shown[0].request.eButtons, QvMsgButtons::Ok);
}

TEST_F(CDlgDestSelectTest, TheBrowseActionOpensTheFolderChooserAtTheField) {
    CDlgDestSelect dialog(nullptr);
    dialog.m_strDestPath = QStringLiteral("/start here");
    Open(dialog);
    const QList<QAction*> actions = dialog.DestPathEdit()->actions();
    // Stops the test before actions[0] is used on an empty list.
    ASSERT_EQ(actions.size(), 1);

    m_host.Script(QvString(u"/chosen folder"));
    actions[0]->trigger();
    EXPECT_EQ(dialog.DestPathEdit()->text(), QStringLiteral("/chosen folder"));
    m_host.Script(QvString(u""));
    actions[0]->trigger();
    EXPECT_EQ(dialog.DestPathEdit()->text(), QStringLiteral("/chosen folder"));

    const auto& asked = m_host.AskedChoosers();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(qv::ui::ToQString(asked[0].strTitle), QStringLiteral("Select Destination Folder."));
    EXPECT_EQ(qv::ui::ToQString(asked[0].strInitial), QStringLiteral("/start here"));
    // The second chooser starts at the text now in the field. The member still holds "/start
    // here", since only Ok writes it.
    EXPECT_EQ(qv::ui::ToQString(asked[1].strInitial), QStringLiteral("/chosen folder"));
    EXPECT_EQ(asked[0].pOwner, qv::ui::ToOwnerWindow(&dialog));
}

// Enter presses the focused button; in the field it presses Ok, the default.
TEST_F(CDlgDestSelectTest, EnterPressesTheFocusedButtonOrOk) {
    struct Case {
        const char* what;
        bool bCancel;
        QDialog::DialogCode eResult;
    } const cases[] = {
        {"Cancel", true, QDialog::Rejected},
        {"the destination field", false, QDialog::Accepted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialog for each case, so no result or text carries over from the one before.
        CDlgDestSelect dialog(nullptr);
        Open(dialog);
        dialog.activateWindow();
        // focusWidget() is null unless a window of the application is active, so the focus check
        // below depends on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, kWaitMs));
        dialog.DestPathEdit()->setText(QStringLiteral("/typed"));
        // The casts give both branches one pointer type, which the conditional operator needs.
        QWidget* pFocus = c.bCancel ? static_cast<QWidget*>(Button(dialog, "Cancel"))
                                    : static_cast<QWidget*>(dialog.DestPathEdit());
        pFocus->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), pFocus);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        EXPECT_EQ(dialog.result(), c.eResult);
        // After Cancel the member still has its initial empty value, although "/typed" was in the
        // field.
        EXPECT_EQ(dialog.m_strDestPath, c.bCancel ? QString() : QStringLiteral("/typed"));
    }
}

// Writes a picture for a person to look at and compares it with nothing. It fails if the folder,
// the window or the file cannot be produced.
TEST_F(CDlgDestSelectTest, Snapshot) {
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QV_SNAPSHOT_DIR)));
    CDlgDestSelect dialog(nullptr);
    dialog.m_strTitle = QStringLiteral("Please specify a path to copy.");
    dialog.m_strDestPath = QStringLiteral("/home/user/backup");
    dialog.m_bUniqueName = true;
    Open(dialog);
    // The path is joined from adjacent literals, so QV_SNAPSHOT_DIR must be defined as a quoted
    // string.
    ASSERT_TRUE(dialog.grab().save(QStringLiteral(QV_SNAPSHOT_DIR "/dest-select-dialog.png")));
}

}  // namespace
