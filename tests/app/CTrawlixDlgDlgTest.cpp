// The main dialog's controls and their handlers, with real widgets.
#include "app/CTrawlixDlgDlg.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <filesystem>
#include <functional>
#include <set>

#include "app/QvAppTestHome.h"
#include "app/QvCloseWhileAsked.h"
#include "app/QvDialogProbe.h"
#include "app/QvElidedLabel.h"
#include "controls/QvDialogUnits.h"
#include "controls/QvQtText.h"
#include "controls/QvScriptedMessageBox.h"
#include "controls/QvScriptedUiHost.h"
#include "platform/ArgDumpReader.h"
#include "support/ScopedEnv.h"

using namespace qv::app;

namespace {

// Builds the real dialog, works its widgets or emits their signals, and checks the resulting
// widget state, the history flags and the user's saved env.json. Scripted objects answer the
// folder chooser and the message boxes, so nothing waits for a person. State that a dialog is to
// load has to be written before it is constructed, and a save is read back after it has closed.
// The link tests also point the desktop lookup at a temporary tree. This constant is the upper
// limit, in milliseconds, for window and close waits, which end as soon as their condition holds.
constexpr int kWaitMs = 5000;

// The scripted objects are members, so they exist before a test body builds its dialog and are
// destroyed after it. A box or chooser opened while the dialog closes still finds its answers.
class CTrawlixDlgDlgTest : public testing::Test {
protected:
    // Runs before each test body, so an env.json saved by one test cannot feed the next dialog.
    // The tests that expect an empty user file before closing depend on this.
    void SetUp() override { qvtest::QvAppTestHome::Get().ResetUser(); }

    // Finds the widget by the object name derived from its id, searching all levels below the
    // controls container. The result is null when no widget has that name, so a caller must check
    // it before use.
    QWidget* Control(CTrawlixDlgDlg& dialog, int nId) {
        return dialog.ControlsContainer()->findChild<QWidget*>(ControlObjectName(nId));
    }

    qvtest::QvScriptedUiHost m_host;
    qvtest::QvScriptedMessageBox m_boxes;
};

// Walks the template's item list instead of a hand-written one, so an item added there without a
// widget, or with another starting state, fails here with its id in the trace.
TEST_F(CTrawlixDlgDlgTest, TheControlsStartAsTheTemplateSays) {
    CTrawlixDlgDlg dialog;
    EXPECT_EQ(dialog.windowTitle().toStdString(), "QvTrawl.Windows.Client (1.0.0.1)");
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes are what make the dialog impossible to resize.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    // The expected sizes are in dialog units and go through the dialog's own font, so they hold
    // whatever font the machine picks. Fixed pixel numbers would not.
    const QvDialogUnits units(dialog.font());
    EXPECT_EQ(dialog.size(), QSize(units.ToPixelsX(445), units.ToPixelsY(128)));

    // Every template item missing from this set must start enabled. A new control that starts
    // disabled has to be added here as well.
    const std::set<int> disabled = {kIdFilterText,  kIdFilterType,    kIdFilterList,  kIdAdd,
                                    kIdDel,         kIdBrowse,        kIdIncludeSub,  kIdMatchCase,
                                    kIdFollowLinks, kIdOneFileSystem, kIdSearchStart, kIdResult};
    for (const QvDlgItem& item : TrawlixDlgItems()) {
        SCOPED_TRACE(item.nId);
        QWidget* pWidget = Control(dialog, item.nId);
        ASSERT_NE(pWidget, nullptr);
        EXPECT_EQ(pWidget->isEnabled(), disabled.count(item.nId) == 0);
        // The dialog has not been shown yet, so isVisible() would be false for every widget.
        // isHidden() tells the one that was hidden explicitly, the progress bar, from the rest.
        EXPECT_EQ(pWidget->isHidden(), item.nId == kIdProgress);
        if (item.eKind != QvDlgKind::ComboList) {
            EXPECT_EQ(pWidget->geometry(), units.ToPixels(item.rect));
        }
    }
    const TrawlixDlgControls& c = dialog.Controls();
    EXPECT_EQ(c.pExit->text().toStdString(), "Exit");
    EXPECT_EQ(c.pNewSearch->text().toStdString(), "New Search");
    EXPECT_EQ(c.pSearchStart->text().toStdString(), "Search Start");
    EXPECT_EQ(c.pResult->text().toStdString(), "Result");
    EXPECT_EQ(c.pBrowse->text().toStdString(), "...");
    EXPECT_EQ(c.pIncludeSub->text().toStdString(), "Include SubPath");
    EXPECT_EQ(c.pMatchCase->text().toStdString(), "Match Case");
    EXPECT_EQ(c.pOneFileSystem->text().toStdString(), "Stay on This File System");
    EXPECT_EQ(c.pFollowLinks->text().toStdString(), "Follow Links");
    EXPECT_EQ(c.pPath->Text().toStdString(), "No Path Selected.");
    EXPECT_TRUE(c.pOk->isDefault());
    // The default button lies wholly outside the dialog's rectangle, so the user never sees it.
    // EnterDoesNothingAndEscapeClosesAndSaves checks that Enter still leaves the dialog open.
    EXPECT_FALSE(dialog.rect().intersects(c.pOk->geometry()));
    for (QPushButton* pButton : {c.pNewSearch, c.pAdd, c.pDel, c.pSearchStart}) {
        SCOPED_TRACE(pButton->text().toStdString());
        EXPECT_EQ(pButton->toolTip(), pButton->text());
        EXPECT_FALSE(pButton->icon().isNull());
    }
    for (QPushButton* pButton : {c.pBrowse, c.pResult})
        EXPECT_EQ(pButton->toolTip(), pButton->text());
    EXPECT_TRUE(c.pExit->toolTip().isEmpty());
    EXPECT_TRUE(c.pDonate->text().isEmpty());
    EXPECT_TRUE(c.pDonate->toolTip().isEmpty());
    EXPECT_FALSE(c.pDonate->icon().isNull());
    EXPECT_EQ(c.pDonate->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(c.pHistoryMngr->icon().isNull());
    // The label text is HTML, so the check covers the link's caption and closing tag and leaves
    // the rest of the markup free.
    EXPECT_TRUE(c.pManualLink->text().contains(QStringLiteral(">Go Manual</a>")));
    EXPECT_TRUE(c.pBlogLink->text().contains(QStringLiteral(">Visit Developer Blog</a>")));
    EXPECT_TRUE(c.pVersionLink->text().contains(QStringLiteral(">Check App Last Version</a>")));

    // The order matters as much as the captions: the index of the chosen item is the number kept
    // with a filter row, so "File Ext" at index 1 gives rows such as "txt|Ext|1".
    ASSERT_EQ(c.pFilterType->count(), 5);
    EXPECT_EQ(c.pFilterType->itemText(0).toStdString(), "File Name");
    EXPECT_EQ(c.pFilterType->itemText(1).toStdString(), "File Ext");
    EXPECT_EQ(c.pFilterType->itemText(2).toStdString(), "Folder Name");
    EXPECT_EQ(c.pFilterType->itemText(3).toStdString(), "Name Pattern");
    EXPECT_EQ(c.pFilterType->itemText(4).toStdString(), "Exclude Folder");
    EXPECT_EQ(c.pFilterType->currentIndex(), 0);
    // Without stored searches the list still holds one placeholder at index 0. Stored entries
    // therefore start at index 1.
    ASSERT_EQ(c.pHistory->count(), 1);
    EXPECT_EQ(c.pHistory->itemText(0).toStdString(), "No search history.");

    QAbstractItemModel* pModel = c.pFilterList->model();
    EXPECT_EQ(pModel->headerData(0, Qt::Horizontal).toString().toStdString(), "Search String");
    EXPECT_EQ(pModel->headerData(1, Qt::Horizontal).toString().toStdString(), "Type");
    EXPECT_EQ(pModel->headerData(2, Qt::Horizontal).toString().toStdString(), "TypeDef");
    EXPECT_EQ(c.pFilterList->columnWidth(0), 142);
    EXPECT_EQ(c.pFilterList->columnWidth(1), 70);
    EXPECT_TRUE(c.pFilterList->isColumnHidden(2));

    const qvtest::StatusLook welcome = qvtest::Status(dialog, kIdStatusFirst);
    // The trailing blanks in these texts are part of what is compared: one here, two in the next
    // line.
    EXPECT_EQ(welcome.strText, "Welcome QvTrawlix ");
    EXPECT_TRUE(welcome.bBold);
    EXPECT_EQ(welcome.color, QColor(86, 156, 214));
    const qvtest::StatusLook day = qvtest::Status(dialog, kIdStatusFirst + 1);
    EXPECT_EQ(day.strText, "Be the Best Day Today.  ");
    EXPECT_EQ(day.color, QColor(170, 119, 32));
    for (int nId = kIdStatusFirst + 2; nId <= kIdStatusLast; ++nId)
        EXPECT_EQ(qvtest::StatusText(dialog, nId), "");
}

TEST_F(CTrawlixDlgDlgTest, NewSearchEnablesTheSearchButNotTheResult) {
    CTrawlixDlgDlg dialog;
    const TrawlixDlgControls& c = dialog.Controls();
    // Each box is first set to the opposite of what New Search must give it. Were they left alone,
    // the checks below could pass on the starting values without the handler resetting anything.
    c.pIncludeSub->setChecked(false);
    c.pMatchCase->setChecked(false);
    c.pOneFileSystem->setChecked(true);
    c.pFollowLinks->setChecked(false);
    c.pNewSearch->click();
    // The list type is spelled out because the members are pointers to different widget classes,
    // from which no common element type can be deduced.
    for (QWidget* pWidget : std::initializer_list<QWidget*>{
             c.pFilterText, c.pFilterType, c.pFilterList, c.pAdd, c.pDel, c.pBrowse, c.pIncludeSub,
             c.pMatchCase, c.pOneFileSystem, c.pFollowLinks, c.pSearchStart}) {
        EXPECT_TRUE(pWidget->isEnabled()) << pWidget->objectName().toStdString();
    }
    EXPECT_FALSE(c.pResult->isEnabled());
    EXPECT_TRUE(c.pIncludeSub->isChecked());
    // The search's own check boxes start as the plain search has it.
    EXPECT_TRUE(c.pMatchCase->isChecked());
    EXPECT_FALSE(c.pOneFileSystem->isChecked());
    EXPECT_TRUE(c.pFollowLinks->isChecked());
    EXPECT_EQ(c.pPath->Text().toStdString(), "No Path Selected.");
    EXPECT_TRUE(dialog.HistoryFlags().IsNewSearch());
    EXPECT_FALSE(dialog.HistoryFlags().IsHistoryLoaded());
    // New Search leaves Result disabled, so it is enabled by hand here. Otherwise the check after
    // EnableSearchControls(false) would prove nothing about that button.
    c.pResult->setEnabled(true);
    dialog.EnableSearchControls(false);
    EXPECT_FALSE(c.pSearchStart->isEnabled());
    EXPECT_FALSE(c.pResult->isEnabled());
    EXPECT_FALSE(c.pFollowLinks->isEnabled());
}

TEST_F(CTrawlixDlgDlgTest, AddTakesTheTextAsTypedAndDelOnlyTheFirstSelectedRow) {
    CTrawlixDlgDlg dialog;
    const TrawlixDlgControls& c = dialog.Controls();
    c.pNewSearch->click();
    // The filter text is still empty at this point, and Add must not make a row from it.
    c.pAdd->click();
    EXPECT_TRUE(qvtest::FilterRows(dialog).empty());
    // nType is the index in the filter type list. The blanks around "two words" must survive into
    // the row, which shows that Add does not trim.
    const struct {
        const char* szText;
        int nType;
    } adds[] = {{" two words ", 0}, {"txt", 1}, {"src", 2}, {"log", 1}};
    for (const auto& add : adds) {
        c.pFilterText->setText(QString::fromUtf8(add.szText));
        c.pFilterType->setCurrentIndex(add.nType);
        c.pAdd->click();
        EXPECT_TRUE(c.pFilterText->text().isEmpty());
    }
    EXPECT_EQ(
        qvtest::FilterRows(dialog),
        (std::vector<std::string>{" two words |File|0", "txt|Ext|1", "src|Folder|2", "log|Ext|1"}));
    // No row is selected yet, so Del must leave all four.
    c.pDel->click();
    EXPECT_EQ(qvtest::FilterRows(dialog).size(), 4u);

    QItemSelectionModel* pSelection = c.pFilterList->selectionModel();
    const QAbstractItemModel* pModel = c.pFilterList->model();
    // The rows are selected from the bottom up, row 3 and then row 1. Del removes row 1 ("txt")
    // and keeps row 3 ("log"), so "first" means the topmost selected row and not the one selected
    // earliest.
    pSelection->select(pModel->index(3, 0),
                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    pSelection->select(pModel->index(1, 0),
                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    c.pDel->click();
    EXPECT_EQ(qvtest::FilterRows(dialog),
              (std::vector<std::string>{" two words |File|0", "src|Folder|2", "log|Ext|1"}));
    // Changing filters in a new search leaves this flag alone. It does get set when a loaded entry
    // is altered, as AStoredSearchLoadsOnlyWhenTheUserPicksIt shows.
    EXPECT_FALSE(dialog.HistoryFlags().IsHistoryChanged());
}

TEST_F(CTrawlixDlgDlgTest, TheFolderChooserStartsAtHomeThenAtTheChosenFolder) {
    CTrawlixDlgDlg dialog;
    const TrawlixDlgControls& c = dialog.Controls();
    c.pNewSearch->click();
    // Both answers are queued before the clicks and are used in order. The first sets the path,
    // the second must leave it as it is.
    m_host.Script(QvString(u"/srv/data files"));
    m_host.Script(QvString(u""));
    c.pBrowse->click();
    EXPECT_EQ(c.pPath->Text().toStdString(), "/srv/data files");
    c.pBrowse->click();
    EXPECT_EQ(c.pPath->Text().toStdString(), "/srv/data files");
    // An assertion that stops the test, because the lines below index both recorded requests.
    ASSERT_EQ(m_host.AskedChoosers().size(), 2u);
    EXPECT_EQ(m_host.AskedChoosers()[0].strInitial.ToUtf8String(), QDir::homePath().toStdString());
    EXPECT_EQ(m_host.AskedChoosers()[0].strTitle.ToUtf8String(), "Select Search Folder.");
    EXPECT_EQ(m_host.AskedChoosers()[0].pOwner, qv::ui::ToOwnerWindow(&dialog));
    EXPECT_EQ(m_host.AskedChoosers()[1].strInitial.ToUtf8String(), "/srv/data files");
}

TEST_F(CTrawlixDlgDlgTest, EnterDoesNothingAndEscapeClosesAndSaves) {
    CTrawlixDlgDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kWaitMs));
    dialog.Controls().pNewSearch->click();
    dialog.Controls().pFilterText->setFocus();
    // The key goes once to the focused edit field and once to the dialog itself, since a key press
    // can reach the dialog by either way.
    QTest::keyClick(dialog.Controls().pFilterText, Qt::Key_Return);
    QTest::keyClick(&dialog, Qt::Key_Enter);
    EXPECT_TRUE(dialog.isVisible());
    // Nothing has been written so far: the position is saved on closing, not while the dialog is
    // in use.
    EXPECT_TRUE(qvtest::QvAppTestHome::Get().ReadUserEnv().empty());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    // Escape ends the dialog as rejected, yet the state is saved all the same, as the next checks
    // show.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    const std::string env = qvtest::QvAppTestHome::Get().ReadUserEnv();
    EXPECT_NE(env.find("\"applastpos\""), std::string::npos) << env;
    EXPECT_NE(env.find("\n   "), std::string::npos) << "written indented: " << env;
}

TEST_F(CTrawlixDlgDlgTest, TheStoredFrameRectangleComesBackAsItWas) {
    qvtest::QvAppTestHome::Get().WriteUserEnv(
        R"({"applastpos":{"left":140,"top":90,"right":900,"bottom":400}})");
    {
        // The inner scope destroys this dialog before the file is read back and a second dialog is
        // opened from it.
        CTrawlixDlgDlg dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kWaitMs));
        EXPECT_EQ(dialog.frameGeometry().topLeft(), QPoint(140, 90));
        // move() places the top left corner of the frame, title bar included, which is the same
        // corner that frameGeometry() reports and the file stores.
        dialog.move(200, 120);
        dialog.Controls().pExit->click();
    }
    CQvJSONFileMng env;
    ASSERT_TRUE(env.Load(QvString(u"env.json")));
    int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
    EXPECT_TRUE(env.GetIntValue(QvString(u"applastpos.left"), 2, nLeft));
    EXPECT_TRUE(env.GetIntValue(QvString(u"applastpos.top"), 2, nTop));
    EXPECT_TRUE(env.GetIntValue(QvString(u"applastpos.right"), 2, nRight));
    EXPECT_TRUE(env.GetIntValue(QvString(u"applastpos.bottom"), 2, nBottom));
    CTrawlixDlgDlg again;
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again, kWaitMs));
    const QRect frame = again.frameGeometry();
    // The stored right and bottom lie one past the frame, while this QRect constructor takes the
    // last pixel inside. With left 200 and right 960 the frame ends at pixel 959 and is 760 wide.
    // Without the subtraction it would come out one pixel too large each way.
    EXPECT_EQ(QRect(QPoint(nLeft, nTop), QPoint(nRight - 1, nBottom - 1)), frame);
    EXPECT_EQ(frame.topLeft(), QPoint(200, 120));
    again.close();
}

// What a tooltip shows when Qt reads it as rich text, as it does with anything like markup.
std::string ShownToolTip(const QString& strToolTip) {
    // Parsing as HTML and reading back the plain text undoes correct escaping. Text that was not
    // escaped loses its tags on the way and no longer equals the original.
    QTextDocument document;
    document.setHtml(strToolTip);
    return document.toPlainText().toStdString();
}

TEST_F(CTrawlixDlgDlgTest, TooltipsOfThePathAndTheFiltersShowThemAsTheyAre) {
    // Each part breaks in its own way if taken as markup: the bold tags vanish, the two blanks
    // shrink to one and the image tag turns into an object instead of text.
    const std::string strMarkup = "/data/<b>x</b>  <img src=\"/etc/a.png\"> & y";
    CTrawlixDlgDlg dialog;
    dialog.Controls().pPath->SetText(QString::fromStdString(strMarkup));
    EXPECT_EQ(ShownToolTip(dialog.Controls().pPath->toolTip()), strMarkup);
    dialog.Controls().pNewSearch->click();
    dialog.Controls().pFilterText->setText(QString::fromStdString(strMarkup));
    dialog.Controls().pAdd->click();
    const QAbstractItemModel* pModel = dialog.Controls().pFilterList->model();
    ASSERT_EQ(pModel->rowCount(), 1);
    const QModelIndex cell = pModel->index(0, 0);
    // The cell itself must hold the raw text. Escaping belongs to the tooltip alone, or the user
    // would see entities in the table.
    EXPECT_EQ(cell.data(Qt::DisplayRole).toString().toStdString(), strMarkup);
    EXPECT_EQ(ShownToolTip(cell.data(Qt::ToolTipRole).toString()), strMarkup);
}

TEST_F(CTrawlixDlgDlgTest, AStoredPlaceOnAMonitorThatIsGoneComesBackOnAScreen) {
    // The rectangle is 760 by 310 pixels, but far to the left of and above the usual desktop
    // coordinates, so no screen contains it.
    qvtest::QvAppTestHome::Get().WriteUserEnv(
        R"({"applastpos":{"left":-9000,"top":-7000,"right":-8240,"bottom":-6690}})");
    CTrawlixDlgDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kWaitMs));
    // screenAt() gives null when no screen contains the point, which is itself the failure looked
    // for here and must be caught before the pointer is used.
    const QScreen* pScreen = QGuiApplication::screenAt(dialog.frameGeometry().topLeft());
    ASSERT_NE(pScreen, nullptr) << "off every screen";
    EXPECT_EQ(dialog.frameGeometry().topLeft(), pScreen->geometry().topLeft());
    dialog.close();
}

TEST_F(CTrawlixDlgDlgTest, AStoredPositionOfZerosKeepsTheDefaultPlace) {
    qvtest::QvAppTestHome::Get().WriteUserEnv(
        R"({"applastpos":{"left":0,"top":0,"right":0,"bottom":0}})");
    CTrawlixDlgDlg dialog;
    // Qt sets this attribute when a window is moved explicitly. While it is unset, the window
    // system still chooses the place, so a rectangle of zeros must not be applied as position 0,0.
    EXPECT_FALSE(dialog.testAttribute(Qt::WA_Moved));
}

// The raw string needs its own delimiter because the entry names end in a parenthesis followed by
// a quote, which would close a plain raw string early. The second entry leaves out two of the
// filter lists, so loading it also covers absent keys.
constexpr const char* kTwoEntries = R"json({"historysearch":[
    {"name":"2024-01-01(10:00:00)","path":"/data/a","includesub":false,
     "filterfilename":["report"],"filterfileext":["txt","md"],"filterdirname":["src"]},
    {"name":"2024-01-02(11:00:00)","path":"/data/b","includesub":true,"filterfileext":["c"]}]})json";

TEST_F(CTrawlixDlgDlgTest, AStoredSearchLoadsOnlyWhenTheUserPicksIt) {
    qvtest::QvAppTestHome::Get().WriteUserEnv(kTwoEntries);
    CTrawlixDlgDlg dialog;
    const TrawlixDlgControls& c = dialog.Controls();
    ASSERT_EQ(c.pHistory->count(), 3);
    EXPECT_EQ(c.pHistory->itemText(0).toStdString(), "There is a search history.");
    EXPECT_EQ(c.pHistory->itemText(1).toStdString(), "2024-01-01(10:00:00)");
    EXPECT_EQ(c.pHistory->itemText(2).toStdString(), "2024-01-02(11:00:00)");

    // Setting the index from code does not emit activated(), so nothing may load. Emitting the
    // signal below stands for the user's pick.
    c.pHistory->setCurrentIndex(1);
    EXPECT_EQ(c.pPath->Text().toStdString(), "No Path Selected.");
    EXPECT_FALSE(c.pSearchStart->isEnabled());

    // Item 1 is the first stored entry, because the placeholder takes index 0. Its filters come
    // out grouped by type: file names, extensions, then folders.
    emit c.pHistory->activated(1);
    EXPECT_EQ(c.pPath->Text().toStdString(), "/data/a");
    EXPECT_FALSE(c.pIncludeSub->isChecked());
    EXPECT_EQ(qvtest::FilterRows(dialog),
              (std::vector<std::string>{"report|File|0", "txt|Ext|1", "md|Ext|1", "src|Folder|2"}));
    EXPECT_TRUE(c.pSearchStart->isEnabled());
    EXPECT_FALSE(c.pResult->isEnabled());
    EXPECT_TRUE(dialog.HistoryFlags().IsHistoryLoaded());
    EXPECT_FALSE(dialog.HistoryFlags().IsNewSearch());

    c.pIncludeSub->click();
    EXPECT_TRUE(dialog.HistoryFlags().IsHistoryChanged());
    // Loading the second entry replaces the rows of the first instead of adding to them, but the
    // changed flag set by the click above stays set.
    emit c.pHistory->activated(2);
    EXPECT_EQ(c.pPath->Text().toStdString(), "/data/b");
    EXPECT_TRUE(c.pIncludeSub->isChecked());
    EXPECT_EQ(qvtest::FilterRows(dialog), (std::vector<std::string>{"c|Ext|1"}));
    EXPECT_TRUE(dialog.HistoryFlags().IsHistoryChanged());

    // Picking the placeholder disables the search, while the path of the last loaded entry stays
    // on display.
    emit c.pHistory->activated(0);
    EXPECT_FALSE(c.pSearchStart->isEnabled());
    EXPECT_EQ(c.pPath->Text().toStdString(), "/data/b");
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
}

TEST_F(CTrawlixDlgDlgTest, AnEntryWhoseNameDoesNotMatchItsItemIsRefused) {
    qvtest::QvAppTestHome::Get().WriteUserEnv(kTwoEntries);
    CTrawlixDlgDlg dialog;
    const TrawlixDlgControls& c = dialog.Controls();
    // Item 2 still stands for the second entry by position, but its text no longer equals the
    // stored name. The handler must notice this, show one box and load nothing.
    c.pHistory->setItemText(2, QStringLiteral("renamed"));
    emit c.pHistory->activated(2);
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(m_boxes.ShownBoxes()[0].request.strText.toStdString(),
              "There is a problem with your search history.");
    EXPECT_EQ(m_boxes.ShownBoxes()[0].request.pOwner, &dialog);
    EXPECT_EQ(m_boxes.ShownBoxes()[0].request.strCaption, QCoreApplication::applicationName());
    EXPECT_FALSE(c.pSearchStart->isEnabled());
    EXPECT_EQ(c.pPath->Text().toStdString(), "No Path Selected.");
}

// Points the lookup of registered programs at a temporary tree, so the programs installed on the
// machine cannot affect the result. Until RegisterBrowser is called, the tree offers none.
class CTrawlixDlgLinkTest : public CTrawlixDlgDlgTest {
protected:
    void SetUp() override {
        // The override replaces the base version, so the user reset has to be called explicitly.
        CTrawlixDlgDlgTest::SetUp();
        // Each folder is named after its variable, which is why the files added in RegisterBrowser
        // have paths starting with XDG_DATA_HOME or XDG_CONFIG_HOME.
        for (const char* szVar : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            m_env.Set(szVar, m_tree.Path(szVar));
        // The system-wide lists are set to a folder that is never created instead of being
        // cleared, because an unset variable means the standard system folders.
        m_env.Set("XDG_DATA_DIRS", m_tree.Path("none"));
        m_env.Set("XDG_CONFIG_DIRS", m_tree.Path("none"));
        m_env.Clear("XDG_CURRENT_DESKTOP");
        m_env.Set("PATH", m_tree.Path("bin"));
    }
    // ".html" opens with the argument dump helper.
    void RegisterBrowser() {
        m_tree.AddFile("XDG_DATA_HOME/mime/globs2", "50:text/html:*.html\n");
        m_tree.AddFile("XDG_CONFIG_HOME/mimeapps.list",
                       "[Default Applications]\ntext/html=browser.desktop\n");
        // PATH holds just this folder. The program's name contains a blank on purpose, so the
        // quotes in the Exec line must be honoured for it to be found.
        std::filesystem::create_directories(m_tree.Path("bin"));
        std::filesystem::copy_file(QV_ARGDUMP_HELPER, m_tree.Path("bin/web browser"));
        ::chmod(m_tree.Path("bin/web browser").c_str(), 0755);
        m_tree.AddFile("XDG_DATA_HOME/applications/browser.desktop",
                       "[Desktop Entry]\nType=Application\nName=Web\nExec=\"web browser\" %u\n");
    }

    // Declared before m_env and so destroyed after it: the folders outlast the object that set the
    // variables naming them.
    qvtest::TempTree m_tree;
    qvtest::ScopedEnv m_env;
};

TEST_F(CTrawlixDlgLinkTest, WithoutARegisteredProgramTheLinksSaySo) {
    CTrawlixDlgDlg dialog;
    // The signal is emitted directly with a dummy target, so the test need not hit the link text
    // with the mouse.
    emit dialog.Controls().pManualLink->linkActivated(QStringLiteral("#"));
    dialog.Controls().pDonate->click();
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 2u);
    for (const auto& shown : m_boxes.ShownBoxes()) {
        EXPECT_EQ(shown.request.strText.toStdString(), "No registered programs found.");
        EXPECT_EQ(shown.request.eButtons, QvMsgButtons::Ok);
    }
}

TEST_F(CTrawlixDlgLinkTest, TheLinksOpenTheirAddressesInTheRegisteredProgram) {
    RegisterBrowser();
    CTrawlixDlgDlg dialog;
    // The signal carries "#", yet a full address is expected, so the address has to come from the
    // dialog and not from the label's link.
    const struct {
        std::function<void()> click;
        const char* szAddress;
    } links[] = {
        {[&] { emit dialog.Controls().pManualLink->linkActivated(QStringLiteral("#")); },
         "http://127.0.0.1/manual"},
        {[&] { emit dialog.Controls().pBlogLink->linkActivated(QStringLiteral("#")); },
         "http://127.0.0.1/blog"},
        {[&] { dialog.Controls().pDonate->click(); }, "http://127.0.0.1/donate"},
    };
    for (const auto& link : links) {
        SCOPED_TRACE(link.szAddress);
        // The reader has to be ready and its path in the environment before the click, because the
        // started program inherits the variable and writes its arguments there.
        qvtest::ArgDumpReader reader(m_tree.Path("out.fifo"));
        ASSERT_TRUE(reader.IsReady());
        m_env.Set("QV_ARGDUMP_OUT", reader.Path());
        link.click();
        std::vector<std::string> words;
        EXPECT_TRUE(reader.ReadWords(words));
        // Exactly one word is expected: the whole address as a single argument, with nothing added
        // or split.
        EXPECT_EQ(words, std::vector<std::string>{link.szAddress});
        // The next pass uses the same path, so the old one has to go first.
        std::filesystem::remove(reader.Path());
    }
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
}

TEST_F(CTrawlixDlgDlgTest, ResultWindowEventsShowOnTheirTwoLines) {
    CTrawlixDlgDlg dialog;
    dialog.onNotifyEvent(u"MSG", u"Copy 3/10", u"/data/a.txt");
    qvtest::StatusLook first = qvtest::Status(dialog, kIdStatusFirst + 3);
    EXPECT_EQ(first.strText, "Copy 3/10 ");
    EXPECT_FALSE(first.bBold);
    EXPECT_EQ(first.color, QColor(184, 215, 163));
    const qvtest::StatusLook second = qvtest::Status(dialog, kIdStatusFirst + 4);
    EXPECT_EQ(second.strText, "/data/a.txt ");
    EXPECT_EQ(second.color, QColor(255, 242, 0));
    // A null third argument leaves the second line as it was, while the first line is replaced.
    dialog.onNotifyEvent(u"MSG", u"Done", nullptr);
    EXPECT_EQ(qvtest::StatusText(dialog, kIdStatusFirst + 3), "Done ");
    EXPECT_EQ(qvtest::StatusText(dialog, kIdStatusFirst + 4), "/data/a.txt ");
}

TEST_F(CTrawlixDlgDlgTest, AnOperationDisablesTheControlsAndHoldsACloseUntilItEnds) {
    CTrawlixDlgDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kWaitMs));
    // This disables the container and not the window, so the dialog can still receive a close
    // request while an operation runs.
    dialog.onEnableMainWindow(false);
    EXPECT_FALSE(dialog.ControlsContainer()->isEnabled());
    EXPECT_TRUE(dialog.isEnabled());
    // Both ways of asking for a close are tried, and the event loop then runs once so that a
    // queued close would have had its chance.
    dialog.close();
    dialog.RequestClose();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.IsCloseHeld());
    EXPECT_TRUE(qvtest::QvAppTestHome::Get().ReadUserEnv().empty());
    // Ending the operation releases the held close without a further request. The wait runs the
    // event loop, so the close may happen at once or a little later.
    dialog.onEnableMainWindow(true);
    EXPECT_TRUE(dialog.ControlsContainer()->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, kWaitMs));
    EXPECT_NE(qvtest::QvAppTestHome::Get().ReadUserEnv().find("applastpos"), std::string::npos);
}

TEST_F(CTrawlixDlgDlgTest, ACloseDuringAModalBoxWaitsForTheAnswer) {
    qvtest::QvAppTestHome::Get().WriteUserEnv(kTwoEntries);
    CTrawlixDlgDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kWaitMs));
    qvtest::QvCloseWhileAsked boxes(dialog);
    // The mismatched name is just a means to bring up a message box, during which the close is
    // attempted.
    dialog.Controls().pHistory->setItemText(1, QStringLiteral("other"));
    emit dialog.Controls().pHistory->activated(1);
    EXPECT_TRUE(boxes.bStillOpenWhileAsked);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, kWaitMs));
}

// The history of the run is nowhere else: the user may clear the way and try again, or close
// without saving.
TEST_F(CTrawlixDlgDlgTest, AFailedSaveNamesTheFileAndOffersToTryAgain) {
    qvtest::QvAppTestHome& home = qvtest::QvAppTestHome::Get();
    const std::string strFile = home.Root() + "/user/env.json";
    struct Case {
        const char* szWhat;
        std::vector<QvMsgAnswer> answers;
        bool bSaved;
    } cases[] = {
        {"no: closed without saving", {QvMsgAnswer::No}, false},
        {"yes while still blocked, then yes once cleared",
         {QvMsgAnswer::Yes, QvMsgAnswer::Yes},
         true},
    };
    // SetUp ran once for the whole test, so each case resets the user folder itself and uses its
    // own scripted boxes, which start with no recorded requests.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        home.ResetUser();
        // A folder where the file should be cannot be replaced by it.
        std::filesystem::create_directories(strFile + "/keep");
        qvtest::QvScriptedMessageBox boxes;
        for (const QvMsgAnswer eAnswer : c.answers)
            boxes.Script(eAnswer);
        // In the second case the first Yes retries against the folder still in the way and fails,
        // which brings up box two. The folder is removed as that box appears, so the second Yes
        // saves. With No there is one box and the folder stays.
        int nShown = 0;
        boxes.OnShow([&](const QvMessageBoxRequest&) {
            // The user clears the way before the second answer.
            if (++nShown == 2)
                std::filesystem::remove_all(strFile);
        });
        CTrawlixDlgDlg dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kWaitMs));
        dialog.Controls().pExit->click();
        const auto shown = boxes.ShownBoxes();
        // One box for each scripted answer: fewer would mean a retry was not offered, more that
        // the dialog kept asking after it should have closed.
        ASSERT_EQ(shown.size(), c.answers.size());
        for (const auto& box : shown) {
            const std::string text = box.request.strText.toStdString();
            EXPECT_NE(text.find("could not be saved to \"" + strFile + "\""), std::string::npos)
                << text;
            EXPECT_NE(text.find("try again"), std::string::npos) << text;
            EXPECT_EQ(box.request.eButtons, QvMsgButtons::YesNo);
        }
        EXPECT_FALSE(dialog.isVisible());
        // Mere existence would not do: after No the blocking folder still stands at this path, and
        // it must not count as a saved file.
        EXPECT_EQ(std::filesystem::is_regular_file(strFile), c.bSaved);
        if (c.bSaved) {
            EXPECT_NE(home.ReadUserEnv().find("applastpos"), std::string::npos);
        }
    }
}

}  // namespace
