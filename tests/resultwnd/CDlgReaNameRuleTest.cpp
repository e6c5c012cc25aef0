/*
 * Exercises the rename rule dialog through its combo boxes, edits, table and buttons, then checks
 * the table rows or the JSON document that accepting builds from them. A rule is entered as type,
 * kind and then texts; the order matters because a new type refills the kinds, and a new type or
 * kind empties the edits. Questions are answered from a script, so a test queues the answer before
 * the step that asks. Tests that press Enter first make the window active, since key presses go to
 * the widget that has the focus.
 */
#include "resultwnd/CDlgReaNameRule.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "controls/QvDialogUnits.h"
#include "controls/QvScriptedMessageBox.h"
#include "jsonstore/QvJsonText.h"
#include "resultwnd/QvRenameRuleModel.h"

namespace {

// Gives the texts in list order, so one comparison covers the number, the order and the wording of
// the items.
QStringList Items(const QComboBox* pCombo) {
    QStringList items;
    for (int k = 0; k < pCombo->count(); ++k)
        items.append(pCombo->itemText(k));
    return items;
}

constexpr int kWaitMs = 5000;

// Gives the first button whose whole text matches, or null. It takes the dialog as an argument
// because one test makes its own dialogs instead of using the fixture's.
QPushButton* Button(const QDialog& dialog, const char* szText) {
    for (QPushButton* pButton : dialog.findChildren<QPushButton*>()) {
        if (pButton->text() == QLatin1String(szText))
            return pButton;
    }
    return nullptr;
}

// Shows the dialog active, as the user has it, so that the keyboard focus is real.
void OpenActive(QDialog& dialog) {
    dialog.show();
    dialog.activateWindow();
    // A failure here returns from this helper only, not from the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, kWaitMs));
}

// Gives pWidget the keyboard focus and presses Enter there.
void PressEnterOn(QWidget* pWidget) {
    pWidget->setFocus(Qt::TabFocusReason);
    // Catches a widget that did not take the focus, for example a disabled one; otherwise the key
    // would go to some other widget.
    ASSERT_EQ(QApplication::focusWidget(), pWidget);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

class CDlgReaNameRuleTest : public testing::Test {
protected:
    // As the user chooses with the keyboard: to the first item, then down to nIndex; the
    // combo box reports each change as the user's choice.
    void Choose(QComboBox* pCombo, int nIndex) {
        // Each step is a choice of its own: on the way to index 3 the box also passes 1 and 2. If
        // it already stands at 0, Home changes nothing and reports nothing. setCurrentIndex would
        // not do here, as it does not emit the activated signal.
        QTest::keyClick(pCombo, Qt::Key_Home);
        for (int k = 0; k < nIndex; ++k)
            QTest::keyClick(pCombo, Qt::Key_Down);
        ASSERT_EQ(pCombo->currentIndex(), nIndex);
    }
    // The texts are set last because choosing a type or kind empties both edits. The call can
    // raise a question, and its answer must be scripted before Add is called.
    void Add(int nType, int nKind, const QString& strFind, const QString& strReplace = {}) {
        Choose(m_dialog.TypeCombo(), nType);
        Choose(m_dialog.KindCombo(), nKind);
        m_dialog.FindEdit()->setText(strFind);
        m_dialog.ReplaceEdit()->setText(strReplace);
        m_dialog.OnAddRule();
    }
    // Reads the displayed text of the four columns from the model, in table order. The dialog need
    // not be visible for this.
    std::vector<std::vector<QString>> RuleRows() const {
        std::vector<std::vector<QString>> rows;
        const QAbstractItemModel* pModel = m_dialog.m_listRule->model();
        for (int nRow = 0; nRow < pModel->rowCount(); ++nRow) {
            std::vector<QString> row;
            for (int nColumn = 0; nColumn < 4; ++nColumn)
                row.push_back(pModel->data(pModel->index(nRow, nColumn)).toString());
            rows.push_back(row);
        }
        return rows;
    }
    // m_jsonRule is built by accept(), so call this after the last rule has been added. It also
    // ends the dialog with Accepted. The text it returns ends with a newline, which the expected
    // strings include.
    std::string Document() {
        m_dialog.accept();
        return qv::WriteCompactJson(m_dialog.m_jsonRule);
    }

    // Declared before the dialog, so it is in place when the dialog is constructed and is
    // destroyed after it.
    qvtest::QvScriptedMessageBox m_boxes;
    CDlgReaNameRule m_dialog{nullptr};
};

using Rows = std::vector<std::vector<QString>>;

TEST_F(CDlgReaNameRuleTest, TheTemplateAndItsStartingState) {
    const QvDialogUnits units(m_dialog.font());
    EXPECT_EQ(m_dialog.windowTitle(), QStringLiteral("Please enter a name change rule."));
    EXPECT_EQ(m_dialog.size(), QSize(units.ToPixelsX(309), units.ToPixelsY(144)));
    EXPECT_EQ(Items(m_dialog.TypeCombo()), (QStringList{"File", "Folder"}));
    // The starting list has "Pre Add." with a full stop. The list refilled after a type choice,
    // and the table rows, have "Pre Add" without it.
    EXPECT_EQ(Items(m_dialog.KindCombo()),
              (QStringList{"Change", "Pre Add.", "Post Add", "Ext Change"}));
    EXPECT_EQ(m_dialog.TypeCombo()->currentIndex(), 0);
    EXPECT_EQ(m_dialog.KindCombo()->currentIndex(), 0);
    EXPECT_EQ(m_dialog.FindLabel()->text(), QStringLiteral("Find:"));
    EXPECT_EQ(m_dialog.ReplaceLabel()->text(), QStringLiteral("Replace:"));
    EXPECT_EQ(m_dialog.FindEdit()->geometry(), units.ToPixels({163, 7, 88, 14}));
    EXPECT_EQ(m_dialog.m_listRule->geometry(), units.ToPixels({7, 38, 295, 83}));
    EXPECT_EQ(m_dialog.m_listRule->selectionMode(), QAbstractItemView::ExtendedSelection);
    const char* headings[] = {"Type", "Rule", "Find Or Add", "Replace"};
    // Column widths are plain pixels, unlike the geometry above, which is converted from dialog
    // units.
    const int widths[] = {60, 80, 160, 138};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(m_dialog.m_listRule->model()->headerData(k, Qt::Horizontal).toString(),
                  QString::fromLatin1(headings[k]));
        EXPECT_EQ(m_dialog.m_listRule->columnWidth(k), widths[k]);
    }
}

TEST_F(CDlgReaNameRuleTest, ChoosingATypeRefillsTheKindsAndEmptiesTheEdits) {
    m_dialog.FindEdit()->setText(QStringLiteral("x"));
    m_dialog.ReplaceEdit()->setText(QStringLiteral("y"));
    // Moves away from Change first, so that the return to index 0 and the enabled replacement
    // field below are real changes.
    Choose(m_dialog.KindCombo(), 1);
    Choose(m_dialog.TypeCombo(), 1);
    EXPECT_EQ(Items(m_dialog.KindCombo()), (QStringList{"Change", "Pre Add", "Post Add"}));
    EXPECT_EQ(m_dialog.KindCombo()->currentIndex(), 0);
    EXPECT_TRUE(m_dialog.FindEdit()->text().isEmpty());
    EXPECT_TRUE(m_dialog.ReplaceEdit()->text().isEmpty());
    // The kind shown is Change, so the labels and fields go with it.
    EXPECT_EQ(m_dialog.FindLabel()->text(), QStringLiteral("Find:"));
    EXPECT_TRUE(m_dialog.ReplaceEdit()->isEnabled());

    // Going back to File brings the fourth kind, Ext Change, back; folders have only three.
    Choose(m_dialog.TypeCombo(), 0);
    EXPECT_EQ(Items(m_dialog.KindCombo()),
              (QStringList{"Change", "Pre Add", "Post Add", "Ext Change"}));
}

TEST_F(CDlgReaNameRuleTest, ChoosingAKindRelabelsAndSwitchesTheReplacement) {
    struct Case {
        int nKind;
        const char* label;
        bool bReplace;
    } cases[] = {{1, "Add:", false}, {2, "Add:", false}, {0, "Find:", true}, {3, "Find:", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nKind);
        // Filled again in each round, because the choice before it emptied both edits.
        m_dialog.FindEdit()->setText(QStringLiteral("x"));
        m_dialog.ReplaceEdit()->setText(QStringLiteral("y"));
        Choose(m_dialog.KindCombo(), c.nKind);
        EXPECT_EQ(m_dialog.FindLabel()->text(), QString::fromLatin1(c.label));
        EXPECT_EQ(m_dialog.ReplaceLabel()->isEnabled(), c.bReplace);
        EXPECT_EQ(m_dialog.ReplaceEdit()->isEnabled(), c.bReplace);
        EXPECT_TRUE(m_dialog.FindEdit()->text().isEmpty());
        EXPECT_TRUE(m_dialog.ReplaceEdit()->text().isEmpty());
    }
}

TEST_F(CDlgReaNameRuleTest, RowsAreAddedWithTheirTypeRuleAndTexts) {
    Add(0, 0, "a", "b");
    Add(1, 0, "x", "");
    Add(0, 3, "txt", "log");
    Add(0, 0, "", "");
    EXPECT_EQ(RuleRows(), (Rows{{"File", "Change", "a", "b"},
                                {"Folder", "Change", "x", ""},
                                {"File", "Ext Change", "txt", "log"},
                                {"File", "Change", "", ""}}));
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
    // The document groups the rows by type and then by kind, whatever their order in the table.
    // Rows one and four meet in the file's "change" list, and row three goes to "extchange". Each
    // change is an object of its own in a list, which keeps the order in which the rules were
    // added.
    EXPECT_EQ(Document(), R"({"file":{"change":[{"a":"b"},{"":""}],"extchange":[{"txt":"log"}]},)"
                          R"("folder":{"change":[{"x":""}]}})"
                          "\n");
}

// A pre add row is unique across both types, and so is a post add row, but the two are counted
// apart. Of the five calls, the second, third and fifth find a row of their kind and ask; the
// first and fourth just add one.
TEST_F(CDlgReaNameRuleTest, ThereIsOnePreAddRowAndASecondAsksToChangeIt) {
    Add(0, 1, "pre_");
    m_boxes.Script(QvMsgAnswer::No);
    // After No the row still holds "pre_". After Yes to the next question its text becomes "new_",
    // but its type stays File although Folder was chosen.
    Add(1, 1, "other_");
    m_boxes.Script(QvMsgAnswer::Yes);
    Add(1, 1, "new_");
    Add(1, 2, "_post");
    m_boxes.Script(QvMsgAnswer::Yes);
    Add(0, 2, "_end");

    EXPECT_EQ(RuleRows(),
              (Rows{{"File", "Pre Add", "new_", ""}, {"Folder", "Post Add", "_end", ""}}));
    const auto shown = m_boxes.ShownBoxes();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].request.strText,
              QStringLiteral("Leading character is already added. Do you want to change it?"));
    EXPECT_EQ(shown[0].request.eButtons, QvMsgButtons::YesNo);
    // The third box comes from the last call, which met the folder's "_post" row and so asks about
    // the trailing text.
    EXPECT_EQ(
        shown[2].request.strText,
        QStringLiteral("Trailing character has already been added. Do you want to change it?"));
    // The row keeps its type: the folder's post add now carries the file's text.
    EXPECT_EQ(Document(), R"({"file":{"preadd":"new_"},"folder":{"postadd":"_end"}})"
                          "\n");
}

// No drops the whole rule. Yes removes every dot from both texts, not just a leading one: ".txt"
// becomes "txt" and ".l.og" becomes "log". Dots in both fields still raise only one question.
TEST_F(CDlgReaNameRuleTest, AnExtensionRuleWithADotAsksToDropTheDots) {
    m_boxes.Script(QvMsgAnswer::No);
    Add(0, 3, ".txt", "log");
    EXPECT_TRUE(RuleRows().empty());
    m_boxes.Script(QvMsgAnswer::Yes);
    Add(0, 3, ".txt", ".l.og");
    EXPECT_EQ(RuleRows(), (Rows{{"File", "Ext Change", "txt", "log"}}));
    const auto shown = m_boxes.ShownBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].request.strText,
              QStringLiteral("Extension '.' Is not subject to change. Do you want to clear it and "
                             "add it to the rule?"));
}

TEST_F(CDlgReaNameRuleTest, DeleteRemovesTheFirstSelectedRow) {
    Add(0, 0, "a", "1");
    Add(0, 0, "b", "2");
    Add(0, 0, "c", "3");
    m_dialog.OnDeleteRule();
    EXPECT_EQ(RuleRows().size(), 3u) << "nothing selected, nothing deleted";
    QItemSelectionModel* pSelection = m_dialog.m_listRule->selectionModel();
    const QAbstractItemModel* pModel = m_dialog.m_listRule->model();
    // Select without Clear adds to the selection, so rows 2 and 1 are both selected afterwards.
    // The lower one is selected first, to show that the position in the table decides and not the
    // order of selecting.
    pSelection->select(pModel->index(2, 0),
                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    pSelection->select(pModel->index(1, 0),
                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_dialog.OnDeleteRule();
    // One call removes one row: "b" at index 1 goes, and "c" stays although it was selected too.
    EXPECT_EQ(RuleRows(), (Rows{{"File", "Change", "a", "1"}, {"File", "Change", "c", "3"}}));
}

// Goes through the button, where Document() calls accept() directly. The "folder" object is
// written even when no folder rule exists.
TEST_F(CDlgReaNameRuleTest, OkBuildsTheRuleDocumentAndClosesTheDialog) {
    Add(0, 1, "2020_");
    QPushButton* pOk = Button(m_dialog, "OK");
    ASSERT_NE(pOk, nullptr);
    QTest::mouseClick(pOk, Qt::LeftButton);
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
    EXPECT_EQ(qv::WriteCompactJson(m_dialog.m_jsonRule),
              R"({"file":{"preadd":"2020_"},"folder":{}})"
              "\n");
}

// Enter presses the focused button, as on Windows: on Cancel, Add or Delete it must not press
// OK and start a rename of every listed row.
TEST_F(CDlgReaNameRuleTest, EnterPressesTheFocusedButton) {
    // Each case starts with one selected row, and nRows is the count after Enter: Add makes it 2,
    // Delete makes it 0, Cancel and OK leave it at 1.
    struct Case {
        const char* button;
        bool bOpenAfter;
        QDialog::DialogCode eResult;
        std::size_t nRows;
    } const cases[] = {
        {"Cancel", false, QDialog::Rejected, 1},
        {"Add", true, QDialog::Rejected, 2},
        {"Delete", true, QDialog::Rejected, 0},
        {"OK", false, QDialog::Accepted, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        CDlgReaNameRule dialog(nullptr);
        OpenActive(dialog);
        dialog.FindEdit()->setText(QStringLiteral("a"));
        // The edits keep their text after adding, so the Add case enters the same rule again;
        // duplicates are accepted.
        dialog.OnAddRule();
        // Delete does nothing without a selection, so its case needs this row selected.
        dialog.m_listRule->selectRow(0);
        // Follows the signal because result() already equals Rejected before the dialog closes,
        // and so cannot tell an open dialog from a cancelled one.
        bool bAccepted = false;
        QObject::connect(&dialog, &QDialog::accepted, [&] { bAccepted = true; });

        PressEnterOn(Button(dialog, c.button));

        EXPECT_EQ(dialog.isVisible(), c.bOpenAfter);
        EXPECT_EQ(bAccepted, c.eResult == QDialog::Accepted);
        EXPECT_EQ(static_cast<std::size_t>(dialog.m_listRule->model()->rowCount()), c.nRows);
    }
}

// The user types a rule and presses Enter: the rule is added, nothing else happens.
TEST_F(CDlgReaNameRuleTest, EnterInTheTextFieldsAddsTheRule) {
    OpenActive(m_dialog);
    bool bAccepted = false;
    QObject::connect(&m_dialog, &QDialog::accepted, [&] { bAccepted = true; });
    m_dialog.FindEdit()->setText(QStringLiteral("IMG"));
    m_dialog.ReplaceEdit()->setText(QStringLiteral("photo"));
    PressEnterOn(m_dialog.FindEdit());
    // Only the find text is replaced. "photo" is still in the other field from the first rule, so
    // the second row gets it too.
    m_dialog.FindEdit()->setText(QStringLiteral("DSC"));
    PressEnterOn(m_dialog.ReplaceEdit());

    EXPECT_FALSE(bAccepted);
    EXPECT_TRUE(m_dialog.isVisible());
    EXPECT_EQ(RuleRows(), (Rows{{"File", "Change", "IMG", "photo"}, {"File", "Change", "DSC", "photo"}}));
}

// Fills the table with one rule of each kind and saves a picture to look at; the image is not
// compared with anything.
TEST_F(CDlgReaNameRuleTest, Snapshot) {
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QV_SNAPSHOT_DIR)));
    Add(0, 0, "IMG", "photo");
    Add(0, 1, "2024_");
    Add(1, 2, "_old");
    // The dot in ".jpeg" raises the question, and Yes lets the rule in as "jpeg".
    m_boxes.Script(QvMsgAnswer::Yes);
    Add(0, 3, ".jpeg", "jpg");
    // Leaves the dialog on Pre Add, so the picture shows the "Add:" label and the disabled
    // replacement field.
    Choose(m_dialog.KindCombo(), 1);
    m_dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dialog, 5000));
    ASSERT_TRUE(m_dialog.grab().save(QStringLiteral(QV_SNAPSHOT_DIR "/rename-rule-dialog.png")));
}

}  // namespace
