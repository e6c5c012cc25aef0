#include "app/CDlgHistoryMngr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/CDlgHistoryMngrLayout.h"
#include "controls/CQvButton.h"
#include "controls/CQvRichEditCtrl.h"
#include "controls/CQvRichEditWrapper.h"
#include "controls/CQvToolOptWndA.h"
#include "controls/QvDialogUnits.h"
#include "controls/QvScriptedMessageBox.h"
#include "controls/QvScriptedUiHost.h"
#include "controls/QvUiTestEvents.h"
#include "jsonstore/QvJsonText.h"

namespace {

namespace layout = qv::app::history_mngr;
using testing::ElementsAre;
using testing::IsEmpty;

// An upper limit in milliseconds; the waits return as soon as their condition holds.
constexpr int kWaitMs = 5000;

// An empty vector gives an empty array rather than null, and the two do not compare equal.
Json::Value Strings(const std::vector<std::string>& texts) {
    Json::Value array(Json::arrayValue);
    for (const std::string& text : texts)
        array.append(text);
    return array;
}

// An entry as a search run stores it: filter members only when there are filters.
Json::Value Entry(const std::string& name, const std::string& path, bool bIncludeSub,
                  const std::vector<std::string>& files, const std::vector<std::string>& exts,
                  const std::vector<std::string>& dirs) {
    Json::Value entry(Json::objectValue);
    entry["name"] = name;
    entry["path"] = path;
    entry["includesub"] = bIncludeSub;
    // A missing member and an empty array are different to the JSON comparison, so whole-array
    // comparisons with Sample notice a filter list that was added without need.
    if (!files.empty())
        entry["filterfilename"] = Strings(files);
    if (!exts.empty())
        entry["filterfileext"] = Strings(exts);
    if (!dirs.empty())
        entry["filterdirname"] = Strings(dirs);
    return entry;
}

// Three entries that differ where the dialog could mix them up: alpha has all three filter kinds,
// one filter with a blank in it; beta has subfolders off and a file filter alone; gamma has an
// empty path and one extension. Tests address them by their positions 0, 1 and 2.
Json::Value Sample() {
    Json::Value history(Json::arrayValue);
    history.append(Entry("alpha", "/data/alpha", true, {"my file", "b"}, {"txt", "cpp"}, {"src"}));
    history.append(Entry("beta", "/data/beta", false, {"x"}, {}, {}));
    history.append(Entry("gamma", "", true, {}, {"md"}, {}));
    return history;
}

// Keeps the array's order, so a comparison with ElementsAre checks order as well as names.
std::vector<std::string> Names(const Json::Value& history) {
    std::vector<std::string> names;
    for (const Json::Value& entry : history)
        names.push_back(entry["name"].asString());
    return names;
}

// The expected texts end in a blank, because the label puts one after each filter: "x" is shown as
// "x ".
std::string Plain(const CQvRichEditWrapper* pLabel) {
    return pLabel->GetPlainText().ToUtf8String();
}

class CDlgHistoryMngrTest : public testing::Test {
protected:
    // The log manager reads its switch once, at its creation.
    static void SetUpTestSuite() { ::setenv("QVTRAWLIX_LOG", "1", 1); }

    // The owner is on screen before a dialog is opened on it.
    void SetUp() override {
        m_owner.setGeometry(40, 40, 200, 100);
        m_owner.show();
    }

    void TearDown() override {
        if (m_pDialog != nullptr && m_pDialog->Popup() != nullptr)
            m_pDialog->Popup()->close();
    }

    // Hands the array over as JSON text, so the dialog works on its own copy. Calling it twice in
    // a test makes m_pDialog point to the newer dialog; pointers taken from the earlier one still
    // refer to that one.
    CDlgHistoryMngr* Open(const Json::Value& history) {
        m_pDialog = new CDlgHistoryMngr(qv::WriteCompactJson(history), &m_owner);
        m_pDialog->move(60, 60);
        m_pDialog->show();
        m_pDialog->activateWindow();
        // Active before a pop-up opens, so that no late activation closes the pop-up.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_pDialog, kWaitMs));
        return m_pDialog;
    }

    // Null when the control with this id is of another type than T.
    template <typename T>
    T* Get(int nId) const {
        return qobject_cast<T*>(m_pDialog->Control(nId));
    }
    QTableView* List() const { return Get<QTableView>(layout::kIdList); }
    QLineEdit* Name() const { return Get<QLineEdit>(layout::kIdName); }
    QLineEdit* Path() const { return Get<QLineEdit>(layout::kIdPath); }
    QCheckBox* IncludeSub() const { return Get<QCheckBox>(layout::kIdIncludeSub); }
    CQvRichEditWrapper* Label(int nId) const { return m_pDialog->FilterLabel(nId); }

    // Reads the model's display text, not the JSON, so tests can tell a stale list from a stale
    // array.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        const QAbstractItemModel* pModel = List()->model();
        for (int r = 0; r < pModel->rowCount(); ++r)
            rows.push_back(pModel->index(r, 0).data().toString().toStdString());
        return rows;
    }

    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
    // table itself.
    void ClickRow(int nRow) {
        const QRect cell = List()->visualRect(List()->model()->index(nRow, 0));
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, cell.center());
    }

    void ClickButton(int nId) { QTest::mouseClick(Get<QPushButton>(nId), Qt::LeftButton); }

    // A press and release on the label's text, as the user clicks it.
    CQvToolOptWndA* ClickLabel(int nId) {
        QWidget* pText = Label(nId)->Inner()->viewport();
        qvtest::Press(pText, {3, 3});
        qvtest::Release(pText, {3, 3});
        // Null when the click opened nothing, as for a disabled label; several tests expect just
        // that.
        CQvToolOptWndA* pPopup = m_pDialog->Popup();
        if (pPopup != nullptr) {
            // Keys sent to the pop-up and the focus lookup after a click in it need the pop-up to
            // be the active window first.
            EXPECT_TRUE(QTest::qWaitFor([pPopup] { return QApplication::activeWindow() == pPopup; },
                                        kWaitMs));
        }
        return pPopup;
    }

    // Runs EditHistory with act driving the modal dialog once it is up; act must end it.
    std::optional<Json::Value> RunModal(const Json::Value& history,
                                        const std::function<void(CDlgHistoryMngr&)>& act) {
        // EditHistory blocks until the dialog ends. The timer is therefore started before the call
        // and fires in the dialog's own event loop.
        QTimer driver;
        driver.setSingleShot(true);
        QObject::connect(&driver, &QTimer::timeout, [&act] {
            auto* pDialog = qobject_cast<CDlgHistoryMngr*>(QApplication::activeModalWidget());
            // A fatal failure leaves this callback alone, not the test; the caller still gets a
            // result to look at.
            ASSERT_NE(pDialog, nullptr);
            EXPECT_TRUE(QTest::qWaitForWindowActive(pDialog, kWaitMs));
            act(*pDialog);
            // Reached also when an ASSERT inside act returned early. Without the reject the modal
            // loop would keep running and the test would hang.
            if (pDialog->isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                pDialog->reject();
            }
        });
        driver.start(0);
        std::optional<Json::Value> result = CDlgHistoryMngr::EditHistory(&m_owner, &history);
        // A single-shot timer is inactive once it has fired; still active means that EditHistory
        // returned without running an event loop.
        EXPECT_FALSE(driver.isActive()) << "the dialog never ran";
        return result;
    }

    qvtest::QvScriptedMessageBox m_boxes;
    qvtest::QvScriptedUiHost m_host;
    QWidget m_owner;
    CDlgHistoryMngr* m_pDialog = nullptr;
};

TEST_F(CDlgHistoryMngrTest, OpensOnTheFirstEntryLaidOutByTheTemplate) {
    CDlgHistoryMngr* pDialog = Open(Sample());
    EXPECT_EQ(pDialog->windowTitle(), "Search History Manager");
    // Expected sizes are computed from the dialog's own font, so the test does not depend on the
    // font of the machine.
    const QvDialogUnits units(pDialog->font());
    // The template's rows, and below them the patterns, the excluded folders and the check
    // boxes, with OK and Cancel at the bottom.
    EXPECT_EQ(pDialog->size(), QSize(units.ToPixelsX(245), units.ToPixelsY(224)));
    EXPECT_EQ(List()->geometry(), units.ToPixels({7, 7, 214, 83}));
    EXPECT_EQ(Label(layout::kIdFolderFilter)->geometry(), units.ToPixels({54, 148, 183, 13}));
    EXPECT_EQ(Label(layout::kIdPatternFilter)->geometry(), units.ToPixels({54, 161, 183, 13}));
    EXPECT_EQ(Label(layout::kIdExcludeFilter)->geometry(), units.ToPixels({54, 174, 183, 13}));
    EXPECT_EQ(Get<QPushButton>(layout::kIdOk)->geometry(), units.ToPixels({138, 203, 50, 14}));
    EXPECT_TRUE(Get<QPushButton>(layout::kIdOk)->isDefault());

    EXPECT_EQ(List()->model()->columnCount(), 1);
    EXPECT_EQ(List()->model()->headerData(0, Qt::Horizontal).toString(), "History Search Name");
    // A width in pixels, unlike the geometry above, which is in dialog units.
    EXPECT_EQ(List()->columnWidth(0), 310);
    EXPECT_THAT(Rows(), ElementsAre("alpha", "beta", "gamma"));
    EXPECT_EQ(List()->currentIndex().row(), 0);
    // One row is selected, not merely current; Delete works on the selection.
    EXPECT_EQ(List()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(m_pDialog->focusWidget(), List());

    EXPECT_EQ(pDialog->CurrentIndex(), 0);
    EXPECT_EQ(Name()->text(), "alpha");
    EXPECT_EQ(Path()->text(), "/data/alpha");
    EXPECT_TRUE(IncludeSub()->isChecked());
    EXPECT_EQ(Plain(Label(layout::kIdFileFilter)), "my file b ");
    EXPECT_EQ(Plain(Label(layout::kIdExtFilter)), "txt cpp ");
    EXPECT_EQ(Plain(Label(layout::kIdFolderFilter)), "src ");
    EXPECT_EQ(Plain(Label(layout::kIdPatternFilter)), "");
    EXPECT_EQ(Plain(Label(layout::kIdExcludeFilter)), "");
    // None of the sample entries has members for these three boxes, so the defaults show: match
    // case and follow links on, one file system off.
    EXPECT_TRUE(Get<QCheckBox>(layout::kIdMatchCase)->isChecked());
    EXPECT_FALSE(Get<QCheckBox>(layout::kIdOneFileSystem)->isChecked());
    EXPECT_TRUE(Get<QCheckBox>(layout::kIdFollowLinks)->isChecked());

    // The image is ours, beside the program.
    auto* pDelete = Get<QPushButton>(layout::kIdDelete);
    EXPECT_FALSE(pDelete->icon().isNull());
    // Semi-flat, as the main dialog's image buttons: a thin border, no raised frame.
    EXPECT_TRUE(pDelete->styleSheet().contains(QStringLiteral("border: 1px solid")));
    // The button carries an icon in place of text.
    EXPECT_TRUE(pDelete->text().isEmpty());
}

TEST_F(CDlgHistoryMngrTest, FilterLabelsAlternateBoldColoursInsideATopAndBottomBorder) {
    Open(Sample());
    CQvRichEditWrapper* pLabel = Label(layout::kIdFileFilter);
    EXPECT_FALSE(pLabel->IsMultiLine());
    struct Case {
        int nPosition;
        QColor color;
    };
    // "my file b ": each filter and its blank in its segment's colour.
    const Case cases[] = {{0, QColor(86, 156, 214)},
                          {7, QColor(86, 156, 214)},
                          {8, QColor(218, 218, 218)},
                          {9, QColor(218, 218, 218)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nPosition);
        // charFormat describes the character before the cursor, so looking at character 7, the
        // blank after "my file", takes position 8.
        QTextCursor cursor(pLabel->Inner()->document());
        cursor.setPosition(c.nPosition + 1);
        EXPECT_EQ(cursor.charFormat().foreground().color(), c.color);
        EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
    }

    const QImage image = qvtest::Render(pLabel);
    // The border runs along the top and bottom rows of pixels. The left edge at half height has
    // another colour, so there is no border at the sides.
    EXPECT_EQ(image.pixelColor(pLabel->width() / 2, 0), QColor(250, 250, 250));
    EXPECT_EQ(image.pixelColor(pLabel->width() / 2, pLabel->height() - 1), QColor(250, 250, 250));
    EXPECT_EQ(image.pixelColor(0, pLabel->height() / 2), QColor(52, 61, 69));

    // Too wide for the label: cut with "..." on one line.
    Json::Value history(Json::arrayValue);
    history.append(Entry("long", "/", true,
                         {"first-filter", "second-filter", "third-filter", "fourth-filter",
                          "fifth-filter", "sixth-filter"},
                         {}, {}));
    // This second dialog replaces m_pDialog, so Label below reads the new one while pLabel still
    // belongs to the first.
    Open(history);
    EXPECT_TRUE(Label(layout::kIdFileFilter)->IsOverflow());
}

TEST_F(CDlgHistoryMngrTest, SelectingARowShowsItsEntryAndLogsOnlyAChange) {
    Open(Sample());
    // Starts after Open, so that selecting the first entry on opening is not counted.
    testing::internal::CaptureStderr();
    ClickRow(1);
    // The second click on the same row changes nothing and must not add a log line.
    ClickRow(1);
    const std::string strLog = testing::internal::GetCapturedStderr();
    EXPECT_EQ(m_pDialog->CurrentIndex(), 1);
    EXPECT_EQ(Name()->text(), "beta");
    EXPECT_EQ(Path()->text(), "/data/beta");
    // beta is the entry with subfolders off, so a box left over from alpha would show here.
    EXPECT_FALSE(IncludeSub()->isChecked());
    EXPECT_EQ(Plain(Label(layout::kIdFileFilter)), "x ");
    // beta has no extension or folder filters, right after alpha that had both.
    EXPECT_EQ(Plain(Label(layout::kIdExtFilter)), "");
    EXPECT_EQ(Plain(Label(layout::kIdFolderFilter)), "");
    EXPECT_FALSE(Label(layout::kIdExtFilter)->IsOverflow());
    std::size_t nLines = 0;
    // Counts the log lines; the search goes on one character after each hit, so no hit is counted
    // twice.
    for (std::size_t at = strLog.find("History List Select"); at != std::string::npos;
         at = strLog.find("History List Select", at + 1)) {
        ++nLines;
        // 21 is the length of "History List Select 1", so the row number is compared as well.
        EXPECT_EQ(strLog.compare(at, 21, "History List Select 1"), 0);
    }
    EXPECT_EQ(nLines, 1u);

    // The keyboard moves through the list too, and the focus stays there.
    QTest::keyClick(List(), Qt::Key_Down);
    // Down from row 1 reaches gamma, whose path is empty: the text of beta must be gone.
    EXPECT_EQ(m_pDialog->CurrentIndex(), 2);
    EXPECT_EQ(Path()->text(), "");
    EXPECT_EQ(Plain(Label(layout::kIdExtFilter)), "md ");
    EXPECT_EQ(Plain(Label(layout::kIdFileFilter)), "");
    EXPECT_EQ(m_pDialog->focusWidget(), List());
    QTest::keyClick(List(), Qt::Key_Up);
    EXPECT_EQ(m_pDialog->CurrentIndex(), 1);
}

TEST_F(CDlgHistoryMngrTest, RenameShowsInTheRowAtEachKeystroke) {
    Open(Sample());
    ClickRow(1);
    QTest::mouseClick(Name(), Qt::LeftButton);
    // Selects the old name, so the first letter replaces "beta" instead of adding to it.
    QTest::keyClick(Name(), Qt::Key_A, Qt::ControlModifier);
    std::string strTyped;
    // After each letter both the row and the array must already hold the text so far: "N", "Ni",
    // "Nig" and so on. Leaving the field or pressing Return is not needed.
    for (const char c : std::string("Nightly")) {
        QTest::keyClick(Name(), c);
        strTyped += c;
        SCOPED_TRACE(strTyped);
        EXPECT_THAT(Rows(), ElementsAre("alpha", strTyped, "gamma"));
        EXPECT_EQ(m_pDialog->History()[1]["name"].asString(), strTyped);
    }
    // Removing a letter counts as an edit as well: "Nightly" becomes "Nightl" in both places.
    QTest::keyClick(Name(), Qt::Key_Backspace);
    EXPECT_THAT(Rows(), ElementsAre("alpha", "Nightl", "gamma"));
    EXPECT_THAT(Names(m_pDialog->History()), ElementsAre("alpha", "Nightl", "gamma"));
}

TEST_F(CDlgHistoryMngrTest, DetailEditsGoIntoTheShownEntryOnly) {
    Open(Sample());
    ClickRow(1);
    QTest::mouseClick(IncludeSub(), Qt::LeftButton);
    QTest::mouseClick(Path(), Qt::LeftButton);
    // The click puts the cursor where the mouse was; End makes sure that the text goes after
    // "/data/beta".
    QTest::keyClick(Path(), Qt::Key_End);
    QTest::keyClicks(Path(), "/more");

    // Comparing the complete array shows a write into a wrong entry or member, not just that the
    // two edits arrived.
    Json::Value expected = Sample();
    expected[1]["includesub"] = true;
    expected[1]["path"] = "/data/beta/more";
    EXPECT_EQ(m_pDialog->History(), expected);

    // Showing entries writes nothing into them.
    ClickRow(2);
    ClickRow(0);
    // Row 2 has no file filters and row 0 has all kinds, so filling the fields from them must not
    // be mistaken for edits.
    EXPECT_EQ(m_pDialog->History(), expected);
}

TEST_F(CDlgHistoryMngrTest, BrowseChoosesTheFolderOfTheEntry) {
    Open(Sample());
    // The browse button is a child of the path field and has no id used here; the ASSERT guards
    // the front() below.
    const QList<QToolButton*> buttons = Path()->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 1);
    QToolButton* pBrowse = buttons.front();

    // The answer is set before the click, because the chooser is asked while the click is handled.
    m_host.Script(QvString(u"/chosen/folder"));
    QTest::mouseClick(pBrowse, Qt::LeftButton);
    ASSERT_EQ(m_host.AskedChoosers().size(), 1u);
    EXPECT_EQ(m_host.AskedChoosers()[0].pOwner, qv::ui::ToOwnerWindow(m_pDialog));
    // The chooser starts in the folder the entry already has.
    EXPECT_EQ(m_host.AskedChoosers()[0].strInitial, QvString(u"/data/alpha"));
    EXPECT_EQ(Path()->text(), "/chosen/folder");
    EXPECT_EQ(m_pDialog->History()[0]["path"].asString(), "/chosen/folder");

    // Cancelled: nothing changes.
    m_host.Script(QvString(u""));
    QTest::mouseClick(pBrowse, Qt::LeftButton);
    // The chooser was asked again, so the unchanged path below comes from its answer and not from
    // a click that did nothing.
    EXPECT_EQ(m_host.AskedChoosers().size(), 2u);
    EXPECT_EQ(Path()->text(), "/chosen/folder");
    EXPECT_EQ(m_pDialog->History()[0]["path"].asString(), "/chosen/folder");
}

TEST_F(CDlgHistoryMngrTest, DeleteRefillsTheListAndShowsRowZero) {
    Open(Sample());
    ClickRow(2);
    ClickButton(layout::kIdDelete);
    EXPECT_THAT(Rows(), ElementsAre("alpha", "beta"));
    EXPECT_THAT(Names(m_pDialog->History()), ElementsAre("alpha", "beta"));
    // Row 2 was shown, yet after a delete the dialog goes back to row 0 rather than to a
    // neighbour.
    EXPECT_EQ(m_pDialog->CurrentIndex(), 0);
    EXPECT_EQ(List()->currentIndex().row(), 0);
    EXPECT_EQ(Name()->text(), "alpha");

    // The shown entry 0 goes: row 0 now holds beta, and beta is shown.
    ClickButton(layout::kIdDelete);
    EXPECT_THAT(Rows(), ElementsAre("beta"));
    // The index is 0 before and after this delete although another entry now stands there, so the
    // fields must be refilled even when the index does not change.
    EXPECT_EQ(m_pDialog->CurrentIndex(), 0);
    EXPECT_EQ(Name()->text(), "beta");
    EXPECT_EQ(Plain(Label(layout::kIdFileFilter)), "x ");
    // alpha had extensions and beta has none; a label that was not refilled would still read "txt
    // cpp ".
    EXPECT_EQ(Plain(Label(layout::kIdExtFilter)), "");
    EXPECT_EQ(m_pDialog->focusWidget(), List());

    // Without a selected row Delete does nothing.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      List()->visualRect(List()->model()->index(0, 0)).center());
    // Ctrl and a click take the selected row out of the selection. The ASSERT confirms it, since
    // otherwise the delete below would remove beta and prove nothing.
    ASSERT_TRUE(List()->selectionModel()->selectedRows().isEmpty());
    ClickButton(layout::kIdDelete);
    EXPECT_THAT(Rows(), ElementsAre("beta"));
}

TEST_F(CDlgHistoryMngrTest, AfterTheLastDeleteNothingWritesIntoAnEntry) {
    Open(Sample());
    // The pop-up open on the last entry closes with it, its result taken first.
    ClickButton(layout::kIdDelete);
    ClickButton(layout::kIdDelete);
    // gamma is left, and its extension filter "md" gives the pop-up something to hold.
    ASSERT_NE(ClickLabel(layout::kIdExtFilter), nullptr);
    ClickButton(layout::kIdDelete);
    // The pop-up belongs to an entry that is gone, so it must not outlive the delete.
    EXPECT_EQ(m_pDialog->Popup(), nullptr);

    EXPECT_THAT(Rows(), IsEmpty());
    // -1 stands for no entry shown.
    EXPECT_EQ(m_pDialog->CurrentIndex(), -1);
    // With no entry to write to, these fields are disabled as well as emptied.
    for (QWidget* pField : std::initializer_list<QWidget*>{
             Name(), Path(), IncludeSub(), Label(layout::kIdFileFilter),
             Label(layout::kIdExtFilter), Label(layout::kIdFolderFilter)}) {
        SCOPED_TRACE(pField->metaObject()->className());
        EXPECT_FALSE(pField->isEnabled());
    }
    EXPECT_EQ(Name()->text(), "");
    EXPECT_EQ(Path()->text(), "");
    EXPECT_FALSE(IncludeSub()->isChecked());
    EXPECT_EQ(Plain(Label(layout::kIdExtFilter)), "");

    QTest::keyClicks(Name(), "ghost");
    QTest::mouseClick(IncludeSub(), Qt::LeftButton);
    // The label is disabled, so the click must not open a pop-up.
    EXPECT_EQ(ClickLabel(layout::kIdFileFilter), nullptr);
    // Called directly, past the disabled label, as are the result below and its filter: the
    // handlers themselves must cope with an index of -1.
    m_pDialog->OnLabelClick(layout::kIdFileFilter);
    EXPECT_EQ(m_pDialog->Popup(), nullptr);
    m_pDialog->onPopupResult("{\"id\":1033,\"items\":[\"ghost\"]}\n");
    ClickButton(layout::kIdDelete);

    // Still an array, now with no elements, and not null.
    EXPECT_EQ(m_pDialog->History(), Json::Value(Json::arrayValue));
    EXPECT_EQ(Plain(Label(layout::kIdFileFilter)), "");
}

TEST_F(CDlgHistoryMngrTest, AFilterWithABlankGoesToThePopupAndBackUnchanged) {
    Open(Sample());
    CQvRichEditWrapper* pLabel = Label(layout::kIdFileFilter);
    CQvToolOptWndA* pPopup = ClickLabel(layout::kIdFileFilter);
    ASSERT_NE(pPopup, nullptr);
    // The label's text "my file b " cannot tell where one filter ends, so the pop-up has to get
    // its items from the entry, not from that text.
    EXPECT_THAT(pPopup->ItemTexts(), ElementsAre("my file", "b"));
    // The pop-up sits right under the label, as wide as the label and 140 pixels high.
    EXPECT_EQ(pPopup->geometry(),
              QRect(pLabel->mapToGlobal(QPoint(0, pLabel->height())), QSize(pLabel->width(), 140)));
    EXPECT_EQ(pPopup->parentWidget(), m_pDialog);

    QTest::keyClick(pPopup->ItemList(), Qt::Key_Escape);
    // Escape may take effect only after further events, so the test waits instead of looking at
    // once.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_pDialog->Popup() == nullptr; }, kWaitMs));
    // Closing without an edit leaves the whole array as it was, the blank in "my file" included.
    EXPECT_EQ(m_pDialog->History(), Sample());
    EXPECT_EQ(Plain(pLabel), "my file b ");
}

TEST_F(CDlgHistoryMngrTest, PopupEditsAreTakenOverIntoTheLabelAndTheEntry) {
    Open(Sample());
    CQvToolOptWndA* pPopup = ClickLabel(layout::kIdExtFilter);
    ASSERT_NE(pPopup, nullptr);
    // Button 0 adds an item; button 1, used in later tests, deletes the selected one.
    CQvButton* pAdd = pPopup->Button(0);
    qvtest::Press(pAdd, {5, 5});
    qvtest::Release(pAdd, {5, 5});
    // Adding opens an editor in the pop-up's list and gives it the focus, which is how the test
    // finds it.
    auto* pEditor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(pEditor, nullptr);
    QTest::keyClicks(pEditor, "a b");
    QTest::keyClick(pEditor, Qt::Key_Return);
    // Lets the events left by the editor's Return run before the pop-up is closed.
    QCoreApplication::processEvents();
    pPopup->close();

    EXPECT_EQ(m_pDialog->Popup(), nullptr);
    // "a b" arrives as one filter: the blank does not split it, though the label shows it like
    // two.
    EXPECT_EQ(m_pDialog->History()[0]["filterfileext"], Strings({"txt", "cpp", "a b"}));
    EXPECT_EQ(Plain(Label(layout::kIdExtFilter)), "txt cpp a b ");

    // An emptied list stays an empty array; a result of another id or unreadable changes
    // nothing.
    m_pDialog->onPopupResult("{\"id\":1034,\"items\":[]}\n");
    EXPECT_EQ(m_pDialog->History()[0]["filterfileext"], Json::Value(Json::arrayValue));
    EXPECT_EQ(Plain(Label(layout::kIdExtFilter)), "");
    // A copy, since later results could change the array that History returns.
    const Json::Value before = m_pDialog->History();
    // In turn: an id that is none of the filter labels, items that are not an array, text that is
    // not JSON, and JSON that is not an object.
    for (const char* szJson :
         {"{\"id\":1036,\"items\":[\"x\"]}", "{\"id\":1033,\"items\":\"x\"}", "not json", "[]"}) {
        SCOPED_TRACE(szJson);
        m_pDialog->onPopupResult(szJson);
        EXPECT_EQ(m_pDialog->History(), before);
    }
}

TEST_F(CDlgHistoryMngrTest, PopupResultGoesToTheEntryItWasOpenedFor) {
    Open(Sample());
    // Opened while alpha, entry 0, is shown.
    CQvToolOptWndA* pPopup = ClickLabel(layout::kIdFileFilter);
    ASSERT_NE(pPopup, nullptr);
    QTableView* pItems = pPopup->ItemList();
    // Button 1 deletes the selected item, so "my file" has to be picked first.
    QTest::mouseClick(pItems->viewport(), Qt::LeftButton, {},
                      pItems->visualRect(pItems->model()->index(0, 0)).center());
    qvtest::Press(pPopup->Button(1), {5, 5});
    qvtest::Release(pPopup->Button(1), {5, 5});
    ASSERT_THAT(pPopup->ItemTexts(), ElementsAre("b"));

    // Picking another entry while the pop-up is open.
    ClickRow(1);
    EXPECT_EQ(m_pDialog->Popup(), nullptr);
    // The edit lands in entry 0 although row 1 was clicked: the result is taken over before, or
    // apart from, the change of the shown entry.
    EXPECT_EQ(m_pDialog->History()[0]["filterfilename"], Strings({"b"}));
    EXPECT_EQ(m_pDialog->History()[1]["filterfilename"], Strings({"x"}));
    // The label now belongs to beta and must not show alpha's shortened list.
    EXPECT_EQ(Plain(Label(layout::kIdFileFilter)), "x ");

    // A second label click replaces the open pop-up, which hands its result over first.
    ASSERT_NE(ClickLabel(layout::kIdFileFilter), nullptr);
    CQvToolOptWndA* pSecond = ClickLabel(layout::kIdFolderFilter);
    ASSERT_NE(pSecond, nullptr);
    // beta has no folder filter, so an item here would have been left from the pop-up that was
    // replaced.
    EXPECT_THAT(pSecond->ItemTexts(), IsEmpty());
    EXPECT_EQ(m_pDialog->History()[1]["filterfilename"], Strings({"x"}));
}

// Patterns, excluded folders and the check boxes are shown and edited as the other details;
// what is set back to the default leaves the entry as a plain search stores it.
TEST_F(CDlgHistoryMngrTest, TheSearchsOwnChoicesAreShownAndKeptOnlyWhereNotTheDefault) {
    // beta alone gets the additional members; alpha stays without them and shows the defaults for
    // comparison.
    Json::Value history = Sample();
    history[1]["filternamepattern"] = Strings({"*.c", "[ab]?"});
    history[1]["filterexcludedir"] = Strings({"node_modules"});
    history[1]["matchcase"] = false;
    history[1]["followlinks"] = false;
    Open(history);
    auto* pMatchCase = Get<QCheckBox>(layout::kIdMatchCase);
    auto* pOneFileSystem = Get<QCheckBox>(layout::kIdOneFileSystem);
    auto* pFollowLinks = Get<QCheckBox>(layout::kIdFollowLinks);
    ClickRow(1);
    EXPECT_EQ(Plain(Label(layout::kIdPatternFilter)), "*.c [ab]? ");
    EXPECT_EQ(Plain(Label(layout::kIdExcludeFilter)), "node_modules ");
    EXPECT_FALSE(pMatchCase->isChecked());
    // No member was set for this one, so it shows its default while the other two boxes follow the
    // entry.
    EXPECT_FALSE(pOneFileSystem->isChecked());
    EXPECT_FALSE(pFollowLinks->isChecked());
    ClickRow(0);
    EXPECT_EQ(Plain(Label(layout::kIdPatternFilter)), "");
    // Going back to an entry without these members must restore the checked state, not keep what
    // beta showed.
    EXPECT_TRUE(pMatchCase->isChecked());
    EXPECT_TRUE(pFollowLinks->isChecked());

    ClickRow(1);
    // The three clicks turn match case and follow links back on and one file system on: two
    // members go back to their defaults and vanish, the third departs from it and is stored.
    QTest::mouseClick(pMatchCase, Qt::LeftButton);
    QTest::mouseClick(pFollowLinks, Qt::LeftButton);
    QTest::mouseClick(pOneFileSystem, Qt::LeftButton);
    // A reference on purpose: the later checks read the same entry after each edit. It holds as
    // long as no entry is deleted.
    const Json::Value& entry = m_pDialog->History()[1];
    EXPECT_FALSE(entry.isMember("matchcase"));
    EXPECT_FALSE(entry.isMember("followlinks"));
    EXPECT_EQ(entry["onefilesystem"], Json::Value(true));
    QTest::mouseClick(pOneFileSystem, Qt::LeftButton);
    // Switched off again, the box is at its default, so the member is removed rather than stored
    // as false.
    EXPECT_FALSE(entry.isMember("onefilesystem"));

    CQvToolOptWndA* pPopup = ClickLabel(layout::kIdPatternFilter);
    ASSERT_NE(pPopup, nullptr);
    EXPECT_THAT(pPopup->ItemTexts(), ElementsAre("*.c", "[ab]?"));
    pPopup->close();
    // The results are delivered by hand from here on, after the pop-up has closed; an entry takes
    // them by label id, with or without an open pop-up.
    m_pDialog->onPopupResult("{\"id\":1037,\"items\":[\"*.h\"]}");
    EXPECT_EQ(entry["filternamepattern"], Strings({"*.h"}));
    EXPECT_EQ(Plain(Label(layout::kIdPatternFilter)), "*.h ");
    m_pDialog->onPopupResult("{\"id\":1037,\"items\":[]}");
    m_pDialog->onPopupResult("{\"id\":1039,\"items\":[]}");
    // The emptied pattern and excluded folder lists are removed altogether, so beta equals the
    // sample entry again.
    EXPECT_EQ(entry, Sample()[1]);
    // The other kinds keep an emptied list, as the template's dialog does.
    m_pDialog->onPopupResult("{\"id\":1033,\"items\":[]}");
    EXPECT_EQ(entry["filterfilename"], Json::Value(Json::arrayValue));
}

TEST_F(CDlgHistoryMngrTest, OddEntriesAreShownAsFarAsTheyGoAndKept) {
    Json::Value history(Json::arrayValue);
    // An entry that is not an object at all: it keeps a row with empty text, but there is nothing
    // to edit.
    history.append(42);
    Json::Value odd(Json::objectValue);
    // Each member of this object has a wrong type, except the extension list, which mixes a number
    // with a text.
    odd["name"] = 7;
    odd["includesub"] = "yes";
    odd["filterfilename"] = "not an array";
    odd["filterfileext"] = Json::Value(Json::arrayValue);
    odd["filterfileext"].append(3);
    odd["filterfileext"].append("c");
    history.append(odd);
    Open(history);

    EXPECT_THAT(Rows(), ElementsAre("", ""));
    EXPECT_FALSE(Name()->isEnabled());
    // Keys sent to the disabled field must not turn the number 42 into something else; the
    // comparison with history further down checks it.
    QTest::keyClicks(Name(), "x");
    EXPECT_EQ(ClickLabel(layout::kIdFileFilter), nullptr);

    ClickRow(1);
    // An object can be edited even though its members are odd.
    EXPECT_TRUE(Name()->isEnabled());
    EXPECT_EQ(Name()->text(), "");
    EXPECT_FALSE(IncludeSub()->isChecked());
    EXPECT_EQ(Plain(Label(layout::kIdFileFilter)), "");
    // The filter at position 1 keeps the colour of an odd position.
    EXPECT_EQ(Plain(Label(layout::kIdExtFilter)), "c ");
    // Showing the odd values must not repair or drop them in the array.
    EXPECT_EQ(m_pDialog->History(), history);

    CQvToolOptWndA* pPopup = ClickLabel(layout::kIdFileFilter);
    // A filter member that is not an array opens an empty pop-up instead of none.
    ASSERT_NE(pPopup, nullptr);
    EXPECT_THAT(pPopup->ItemTexts(), IsEmpty());
}

TEST_F(CDlgHistoryMngrTest, NoHistoryShowsTheMessageAndOpensNothing) {
    const Json::Value empty(Json::arrayValue);
    const Json::Value notArray("historysearch");
    // An absent history, an empty one and one that is not an array are handled alike.
    const Json::Value* cases[] = {nullptr, &empty, &notArray};
    for (const Json::Value* pHistory : cases) {
        SCOPED_TRACE(pHistory == nullptr ? "absent" : pHistory->toStyledString());
        // The boxes add up over the rounds, so the count before each call tells which one is new.
        const std::size_t nShown = m_boxes.ShownBoxes().size();
        // Called without RunModal, because no dialog is to come up; if one did, this call would
        // block.
        EXPECT_FALSE(CDlgHistoryMngr::EditHistory(&m_owner, pHistory).has_value());
        const auto shown = m_boxes.ShownBoxes();
        ASSERT_EQ(shown.size(), nShown + 1);
        const QvMessageBoxRequest& request = shown.back().request;
        EXPECT_EQ(request.strText, "There is no saved search history.");
        EXPECT_EQ(request.eButtons, QvMsgButtons::Ok);
        // The box belongs to the caller's window, as no dialog exists that could own it.
        EXPECT_EQ(request.pOwner, &m_owner);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(CDlgHistoryMngrTest, OkHandsTheRenamedArrayBack) {
    const std::optional<Json::Value> result = RunModal(Sample(), [](CDlgHistoryMngr& dialog) {
        auto* pName = qobject_cast<QLineEdit*>(dialog.Control(layout::kIdName));
        QTest::mouseClick(pName, Qt::LeftButton);
        // Moves to the end of "alpha", so the typed text is added there and the click position
        // does not matter.
        QTest::keyClick(pName, Qt::Key_End);
        QTest::keyClicks(pName, "-renamed");
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog.Control(layout::kIdOk)),
                          Qt::LeftButton);
    });
    ASSERT_TRUE(result.has_value());
    Json::Value expected = Sample();
    expected[0]["name"] = "alpha-renamed";
    EXPECT_EQ(*result, expected);
    // A history whose entries all have names is accepted without a message.
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
}

// An entry without a name would be refused by the main dialog as a broken history.
TEST_F(CDlgHistoryMngrTest, OkIsRefusedWhileAnEntryHasNoNameAndTheDialogStaysOnIt) {
    const std::optional<Json::Value> result = RunModal(Sample(), [this](CDlgHistoryMngr& dialog) {
        auto* pList = qobject_cast<QTableView*>(dialog.Control(layout::kIdList));
        auto* pName = qobject_cast<QLineEdit*>(dialog.Control(layout::kIdName));
        auto* pOk = qobject_cast<QPushButton*>(dialog.Control(layout::kIdOk));
        // Goes to beta, empties its name and then moves on to gamma, so that the nameless entry is
        // not the one shown when OK is pressed.
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, {},
                          pList->visualRect(pList->model()->index(1, 0)).center());
        pName->selectAll();
        QTest::keyClick(pName, Qt::Key_Delete);
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, {},
                          pList->visualRect(pList->model()->index(2, 0)).center());
        QTest::mouseClick(pOk, Qt::LeftButton);

        EXPECT_TRUE(dialog.isVisible());
        const auto shown = m_boxes.ShownBoxes();
        // If this fails the callback returns here with the dialog open, and RunModal rejects it.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].request.strText.toStdU16String(), CDlgHistoryMngr::kNameNeeded);
        // The owner is the dialog and not m_owner, since the dialog is still up behind the
        // message.
        EXPECT_EQ(shown[0].request.pOwner, &dialog);
        EXPECT_EQ(dialog.CurrentIndex(), 1) << "the entry without a name is shown";
        // The refused OK has moved the dialog back to beta, so this text becomes the name of entry
        // 1.
        QTest::keyClicks(pName, "named again");
        QTest::mouseClick(pOk, Qt::LeftButton);
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_THAT(Names(*result), ElementsAre("alpha", "named again", "gamma"));
    // The second OK went through without another message.
    EXPECT_EQ(m_boxes.ShownBoxes().size(), 1u);
}

TEST_F(CDlgHistoryMngrTest, OkWithThePopupOpenKeepsItsEdits) {
    const std::optional<Json::Value> result = RunModal(Sample(), [](CDlgHistoryMngr& dialog) {
        QWidget* pText = dialog.FilterLabel(layout::kIdFolderFilter)->Inner()->viewport();
        qvtest::Press(pText, {3, 3});
        qvtest::Release(pText, {3, 3});
        // Needed before the pointers below are taken from the pop-up.
        ASSERT_NE(dialog.Popup(), nullptr);
        CQvButton* pDelete = dialog.Popup()->Button(1);
        QTableView* pItems = dialog.Popup()->ItemList();
        // Selects "src", the one folder filter of alpha, for the delete button.
        QTest::mouseClick(pItems->viewport(), Qt::LeftButton, {},
                          pItems->visualRect(pItems->model()->index(0, 0)).center());
        qvtest::Press(pDelete, {5, 5});
        qvtest::Release(pDelete, {5, 5});
        // The pop-up is still open at this point; its result must reach the array before the
        // dialog hands the array back.
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog.Control(layout::kIdOk)),
                          Qt::LeftButton);
    });
    ASSERT_TRUE(result.has_value());
    // The list was emptied, not left out: folder filters keep an empty array.
    EXPECT_EQ((*result)[0]["filterdirname"], Json::Value(Json::arrayValue));
}

TEST_F(CDlgHistoryMngrTest, DeletingEveryEntryAndOkGivesAnEmptyArray) {
    const std::optional<Json::Value> result = RunModal(Sample(), [](CDlgHistoryMngr& dialog) {
        auto* pDelete = qobject_cast<QPushButton*>(dialog.Control(layout::kIdDelete));
        // One click for each sample entry; after a delete row 0 is selected again, so no row has
        // to be picked in between.
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(pDelete, Qt::LeftButton);
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog.Control(layout::kIdOk)),
                          Qt::LeftButton);
    });
    // An empty array is a result, different from the missing value that a cancelled dialog gives.
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, Json::Value(Json::arrayValue));
}

TEST_F(CDlgHistoryMngrTest, CancelEscapeAndTheCloseBoxDropTheChanges) {
    // Each case ends the dialog in another way after the same edits.
    struct Case {
        const char* szName;
        std::function<void(CDlgHistoryMngr&)> end;
    };
    const Case cases[] = {
        {"Cancel",
         [](CDlgHistoryMngr& dialog) {
             QTest::mouseClick(qobject_cast<QPushButton*>(dialog.Control(layout::kIdCancel)),
                               Qt::LeftButton);
         }},
        {"Escape",
         [](CDlgHistoryMngr& dialog) {
             // Sent to the list rather than to the dialog, so the key has to find its way up from
             // a child control.
             QTest::keyClick(dialog.Control(layout::kIdList), Qt::Key_Escape);
         }},
        {"close box", [](CDlgHistoryMngr& dialog) { dialog.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        // A fresh array for each case; the comparison at the end shows that the dialog did not
        // write into the caller's array.
        const Json::Value history = Sample();
        const std::optional<Json::Value> result = RunModal(history, [&c](CDlgHistoryMngr& d) {
            auto* pName = qobject_cast<QLineEdit*>(d.Control(layout::kIdName));
            QTest::mouseClick(pName, Qt::LeftButton);
            // One rename and one delete, so there are two kinds of change that must be dropped.
            QTest::keyClicks(pName, "-changed");
            QTest::mouseClick(qobject_cast<QPushButton*>(d.Control(layout::kIdDelete)),
                              Qt::LeftButton);
            c.end(d);
        });
        // No value, rather than the unchanged array, tells the caller that nothing was accepted.
        EXPECT_FALSE(result.has_value());
        EXPECT_EQ(history, Sample());
    }
}

TEST_F(CDlgHistoryMngrTest, SnapshotsAloneAndWithThePopupOpen) {
    // Creates missing parent folders as well and succeeds when the folder is already there.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QV_SNAPSHOT_DIR)));
    Open(Sample());
    const QString strAlone = QStringLiteral(QV_SNAPSHOT_DIR "/history-manager.png");
    // The picture is written for people to look at. The test fails when it cannot be saved, not
    // when it looks different.
    ASSERT_TRUE(qvtest::Render(m_pDialog).save(strAlone)) << strAlone.toStdString();

    CQvToolOptWndA* pPopup = ClickLabel(layout::kIdFileFilter);
    ASSERT_NE(pPopup, nullptr);

    // Both windows on one canvas, where they stand on the screen.
    const QRect dialogRect(m_pDialog->mapToGlobal(QPoint(0, 0)), m_pDialog->size());
    const QRect popupRect(pPopup->mapToGlobal(QPoint(0, 0)), pPopup->size());
    const QRect canvasRect = dialogRect.united(popupRect);
    QImage canvas(canvasRect.size(), QImage::Format_RGB32);
    // The grey shows wherever neither window covers the canvas.
    canvas.fill(QColor(128, 128, 128));
    {
        // The block ends the painter before the canvas is saved.
        QPainter painter(&canvas);
        // Subtracting the canvas origin turns screen positions into canvas positions: with dialog
        // and canvas both starting at (60, 60), the dialog is drawn at (0, 0).
        painter.drawImage(dialogRect.topLeft() - canvasRect.topLeft(), qvtest::Render(m_pDialog));
        // Drawn second, so that the pop-up lies over the dialog.
        painter.drawImage(popupRect.topLeft() - canvasRect.topLeft(), qvtest::Render(pPopup));
    }
    const QString strPath = QStringLiteral(QV_SNAPSHOT_DIR "/history-manager-with-popup.png");
    ASSERT_TRUE(canvas.save(strPath)) << strPath.toStdString();
}

}  // namespace
