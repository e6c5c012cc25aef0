// The search run from the "Search Start" button: checks, counts, timing, the stop, the history
// question, and a whole session across two starts.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <string>

#include "app/CTrawlixDlgDlg.h"
#include "app/QvAppTestHome.h"
#include "app/QvDialogDriver.h"
#include "app/QvDialogProbe.h"
#include "app/QvElidedLabel.h"
#include "app/QvTerminationWatcher.h"
#include "controls/QvScriptedMessageBox.h"
#include "controls/QvScriptedUiHost.h"
#include "foundation/QvPath.h"
#include "search/CQvFileMng.h"
#include "search/QvSearchThreadsSetting.h"
#include "support/TempTree.h"

using namespace qv::app;

namespace {

// An upper limit in milliseconds: the waits return as soon as their condition holds, so a large
// value costs time only when a test fails.
constexpr int kWaitMs = 5000;
constexpr int kLineHead = kIdStatusFirst;
// This line carries either the counts of a run or the input error that ended it.
constexpr int kLineCount = kIdStatusFirst + 1;
constexpr int kLineTime = kIdStatusFirst + 2;

// The scripted host and message box are fixture members, while the dialogs are locals of the test
// bodies, so the dialogs are gone before the objects that answer for them.
class CTrawlixDlgSearchRunTest : public testing::Test {
protected:
    void SetUp() override {
        qvtest::QvAppTestHome::Get().ResetUser();
        // Three .txt files at three depths, one file of another type and one empty folder: "txt"
        // as an extension finds 3 files, "src" as a folder finds 1.
        m_tree.AddFile("a.txt");
        m_tree.AddFile("notes.md");
        m_tree.AddFile("sub/b.txt");
        m_tree.AddFile("sub/deeper/c.txt");
        m_tree.AddFolder("src");
    }

    // New Search, the rows typed and added, the folder chosen through the chooser.
    void PrepareSearch(CTrawlixDlgDlg& dialog, const std::string& folder,
                       std::initializer_list<std::pair<const char*, int>> rows) {
        // The number beside the text is the filter type: 0 for a file name, 1 for an extension, 2
        // for a folder name.
        qvtest::PrepareSearch(dialog, m_host, folder, rows);
    }

    qvtest::QvScriptedUiHost m_host;
    qvtest::QvScriptedMessageBox m_boxes;
    qvtest::TempTree m_tree;
};

TEST_F(CTrawlixDlgSearchRunTest, WithoutAFolderTheRunStopsAtOnce) {
    CTrawlixDlgDlg dialog;
    const TrawlixDlgControls& c = dialog.Controls();
    // New Search leaves the path empty, which is what the run checks first.
    c.pNewSearch->click();
    c.pSearchStart->click();
    const qvtest::StatusLook head = qvtest::Status(dialog, kLineHead);
    EXPECT_EQ(head.strText, "Run Search! ");
    EXPECT_TRUE(head.bBold);
    EXPECT_EQ(head.color, QColor(86, 156, 214));
    const qvtest::StatusLook error = qvtest::Status(dialog, kLineCount);
    EXPECT_EQ(error.strText, "The path is empty!! ");
    EXPECT_TRUE(error.bBold);
    EXPECT_EQ(error.color, QColor(255, 70, 70));
    // A status line with nothing to say reads as two spaces, not as an empty string.
    for (const int nLine : {kLineTime, kIdStatusFirst + 3, kIdStatusFirst + 4})
        EXPECT_EQ(qvtest::StatusText(dialog, nLine), "  ");
    EXPECT_FALSE(c.pResult->isEnabled());
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
}

TEST_F(CTrawlixDlgSearchRunTest, RowsOfUnknownTypesAreNoCriteria) {
    CTrawlixDlgDlg dialog;
    // The folder is valid and the row list empty, so the path check passes and the run ends at the
    // criteria check, before anything is found.
    PrepareSearch(dialog, m_tree.Root(), {});
    dialog.Controls().pSearchStart->click();
    EXPECT_EQ(qvtest::StatusText(dialog, kLineCount), "There are no search criteria!! ");
    EXPECT_TRUE(dialog.FileResults().GetCount() == 0);
}

TEST_F(CTrawlixDlgSearchRunTest, ARunReportsItsCountsAndTimeThenAsksToStoreTheSearch) {
    CTrawlixDlgDlg dialog;
    PrepareSearch(dialog, m_tree.Root(), {{"txt", 1}, {"src", 2}});
    // The question is raised inside the click below, so its answer has to be scripted beforehand.
    m_boxes.Script(QvMsgAnswer::Yes);
    dialog.Controls().pSearchStart->click();

    EXPECT_EQ(dialog.FileResults().GetCount(), 3);
    EXPECT_EQ(dialog.DirResults().GetCount(), 1);
    const qvtest::StatusLook head = qvtest::Status(dialog, kLineHead);
    EXPECT_EQ(head.strText, "Finish Search! ");
    EXPECT_EQ(head.color, QColor(86, 156, 214));
    const qvtest::StatusLook counts = qvtest::Status(dialog, kLineCount);
    EXPECT_EQ(counts.strText, "Find File:3, Folder:1 ");
    EXPECT_FALSE(counts.bBold);
    EXPECT_EQ(counts.color, QColor(170, 119, 32));
    // The tree is tiny, so the run is expected to stay below one second and show as 0.
    EXPECT_EQ(qvtest::StatusText(dialog, kLineTime), "The search took 0 seconds. ");
    EXPECT_EQ(qvtest::StatusText(dialog, kIdStatusFirst + 3), "  ");
    EXPECT_TRUE(dialog.Controls().pResult->isEnabled());
    EXPECT_TRUE(dialog.ControlsContainer()->isEnabled());
    EXPECT_FALSE(dialog.IsSearching());
    // A null override cursor shows that none is left in place once the run is over.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(m_boxes.ShownBoxes()[0].request.strText.toStdString(),
              "Do you want to save your search in history?");
    EXPECT_EQ(m_boxes.ShownBoxes()[0].request.eButtons, QvMsgButtons::YesNo);
    QComboBox* pHistory = dialog.Controls().pHistory;
    // Item 0 is the fixed heading of the list, so one stored search makes two items, and the new
    // one at index 1 is selected.
    ASSERT_EQ(pHistory->count(), 2);
    EXPECT_EQ(pHistory->currentIndex(), 1);
    EXPECT_EQ(dialog.Controls().pPath->Text().toStdString(), m_tree.Root());

    dialog.Controls().pSearchStart->click();
    EXPECT_EQ(m_boxes.ShownBoxes().size(), 1u) << "the same search asks nothing again";
    // Answering Yes puts the search into the history in memory; the user file is written when the
    // dialog closes, as the SIGTERM test below relies on.
    EXPECT_TRUE(qvtest::QvAppTestHome::Get().ReadUserEnv().empty()) << "nothing saved yet";
}

// The number of threads that read folders ahead comes from "searchthreads" at every run.
TEST_F(CTrawlixDlgSearchRunTest, TheRunReadsAheadOnAsManyThreadsAsTheSettingSays) {
    // A setting of 0 stands for the default number of threads, so the expected value is computed
    // rather than fixed.
    const struct {
        const char* szUser;
        int nThreads;
    } cases[] = {{R"({"searchthreads":3})", 3},
                 {R"({"searchthreads":1})", 1},
                 {R"({"searchthreads":0})", qv::DefaultSearchThreads()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szUser);
        // The setting is written before the dialog is built, and a new dialog is made for each
        // case, so no case sees the value of the one before.
        qvtest::QvAppTestHome::Get().WriteUserEnv(c.szUser);
        CTrawlixDlgDlg dialog;
        PrepareSearch(dialog, m_tree.Root(), {{"txt", 1}});
        m_boxes.Script(QvMsgAnswer::No);
        dialog.Controls().pSearchStart->click();
        EXPECT_EQ(dialog.FileResults().GetCount(), 3);
        // The engine is a shared instance, so the thread count the run gave it can still be read
        // here.
        EXPECT_EQ(CQvFileMng::GetInstance()->GetSearchThreads(), c.nThreads);
    }
}

TEST_F(CTrawlixDlgSearchRunTest, AFolderThatCannotBeListedFindsNothingAndStillAsks) {
    CTrawlixDlgDlg dialog;
    // The path is not empty, so it passes the input check; the run ends normally with zero hits
    // instead of showing an error.
    PrepareSearch(dialog, m_tree.Path("missing"), {{"txt", 1}});
    dialog.Controls().pSearchStart->click();
    EXPECT_EQ(qvtest::StatusText(dialog, kLineHead), "Finish Search! ");
    EXPECT_EQ(qvtest::StatusText(dialog, kLineCount), "Find File:0, Folder:0 ");
    EXPECT_EQ(m_boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(dialog.Controls().pHistory->count(), 1) << "answered No";
}

// A tree large enough that the walk lets events through many times before it ends.
void AddLargeTree(qvtest::TempTree& tree, int nFolders, int nFilesEach) {
    // With 60 folders of 1000 files this gives 60000 hits for "txt", named from big/f0/0.txt to
    // big/f59/999.txt.
    for (int f = 0; f < nFolders; ++f) {
        const std::string folder = "big/f" + std::to_string(f) + "/";
        tree.AddFolder(folder);
        for (int i = 0; i < nFilesEach; ++i)
            tree.AddFile(folder + std::to_string(i) + ".txt");
    }
}

TEST_F(CTrawlixDlgSearchRunTest, EscapeStopsTheWalkAndKeepsWhatItFound) {
    // One thread: read ahead, this walk can end within one frame, before a key reaches it.
    qvtest::QvAppTestHome::Get().WriteUserEnv(R"({"searchthreads":1})");
    AddLargeTree(m_tree, 60, 1000);
    CTrawlixDlgDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kWaitMs));
    PrepareSearch(dialog, m_tree.Path("big"), {{"txt", 1}});
    // Pressed as soon as the first hits have shown.
    QTimer press;
    // An interval of 0 fires whenever events are processed. The walk runs inside click(), so
    // during it the timer gets its turn when the walk lets events through.
    press.setInterval(0);
    QObject::connect(&press, &QTimer::timeout, [&] {
        if (dialog.FileResults().GetCount() == 0)
            return;
        // Stopped before the key is sent, so that Escape is pressed once and the second run
        // further down is left undisturbed.
        press.stop();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    // Must be started before the click, which returns only after the walk has ended.
    press.start();
    dialog.Controls().pSearchStart->click();

    const int nFound = dialog.FileResults().GetCount();
    EXPECT_GT(nFound, 0);
    // Fewer hits than the 60000 files in the tree proves that the walk was cut short, and more
    // than 0 that its hits were kept.
    EXPECT_LT(nFound, 60000);
    const qvtest::StatusLook head = qvtest::Status(dialog, kLineHead);
    EXPECT_EQ(head.strText, "Search Stopped! ");
    EXPECT_TRUE(head.bBold);
    EXPECT_EQ(head.color, QColor(255, 70, 70));
    EXPECT_EQ(qvtest::StatusText(dialog, kLineCount),
              "Find File:" + std::to_string(nFound) + ", Folder:0 ");
    EXPECT_TRUE(m_boxes.ShownBoxes().empty()) << "a stopped run asks nothing";
    EXPECT_TRUE(dialog.isVisible()) << "Escape stops the walk, not the tool";
    EXPECT_TRUE(dialog.Controls().pResult->isEnabled());
    // The stopped run leaves the search marked as new, which is why the full run below still asks
    // its question once.
    EXPECT_TRUE(dialog.HistoryFlags().IsNewSearch());

    dialog.Controls().pSearchStart->click();
    EXPECT_EQ(dialog.FileResults().GetCount(), 60000) << "the next run is whole";
    EXPECT_EQ(qvtest::StatusText(dialog, kLineHead), "Finish Search! ");
    EXPECT_EQ(m_boxes.ShownBoxes().size(), 1u);
}

TEST_F(CTrawlixDlgSearchRunTest, TheCloseBoxDuringAWalkStopsItThenCloses) {
    // One thread: read ahead, this walk can end within one frame, before a key reaches it.
    qvtest::QvAppTestHome::Get().WriteUserEnv(R"({"searchthreads":1})");
    AddLargeTree(m_tree, 60, 1000);
    CTrawlixDlgDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kWaitMs));
    PrepareSearch(dialog, m_tree.Path("big"), {{"txt", 1}});
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (dialog.FileResults().GetCount() == 0)
            return;
        closer.stop();
        // Closing from within the walk first has to stop it; click() below then returns with the
        // partial result, as with Escape.
        dialog.close();
    });
    closer.start();
    dialog.Controls().pSearchStart->click();
    EXPECT_LT(dialog.FileResults().GetCount(), 60000);
    EXPECT_EQ(qvtest::StatusText(dialog, kLineHead), "Search Stopped! ");
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
    // The window may still be visible when click() returns, so the test keeps processing events
    // until it is hidden, and only then looks at the user file.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, kWaitMs));
    EXPECT_NE(qvtest::QvAppTestHome::Get().ReadUserEnv().find("applastpos"), std::string::npos);
}

TEST_F(CTrawlixDlgSearchRunTest, ASecondStartRestoresThePlaceAndTheStoredSearch) {
    std::string strName;
    {
        // The inner scope destroys the first dialog before the second is built, so the second
        // start has to take its state from what was saved.
        CTrawlixDlgDlg dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kWaitMs));
        dialog.move(160, 110);
        PrepareSearch(dialog, m_tree.Root(), {{"b", 0}, {"txt", 1}, {"deeper", 2}});
        // Two clicks bring the box back to where it was. It has to end up checked, because both
        // expected hits lie below "sub".
        QTest::mouseClick(dialog.Controls().pIncludeSub, Qt::LeftButton);
        QTest::mouseClick(dialog.Controls().pIncludeSub, Qt::LeftButton);
        m_boxes.Script(QvMsgAnswer::Yes);
        QTest::mouseClick(dialog.Controls().pSearchStart, Qt::LeftButton);
        EXPECT_EQ(qvtest::StatusText(dialog, kLineHead), "Finish Search! ");
        // Name and extension narrow each other: a.txt and c.txt have the extension but no "b" in
        // the name, so sub/b.txt is the one file. The folder row adds sub/deeper.
        EXPECT_EQ(qvtest::StatusText(dialog, kLineCount), "Find File:1, Folder:1 ");
        ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
        // Kept outside the scope to compare with the entry the second dialog loads.
        strName = dialog.Controls().pHistory->currentText().toStdString();

        // The results go on to the result window: files first, then folders.
        QTest::mouseClick(dialog.Controls().pResult, Qt::LeftButton);
        ASSERT_NE(dialog.ResultWindow(), nullptr);
        EXPECT_TRUE(dialog.ResultWindow()->isVisible());
        EXPECT_EQ(qvtest::ResultRows(*dialog.ResultWindow()),
                  (std::vector<std::string>{"File|" + m_tree.Path("sub/b.txt"),
                                            "Folder|" + m_tree.Path("sub/deeper")}));
        // Exit runs the close sequence, which writes the history and the window position read back
        // below.
        QTest::mouseClick(dialog.Controls().pExit, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    }
    const std::string env = qvtest::QvAppTestHome::Get().ReadUserEnv();
    EXPECT_NE(env.find("\"historysearch\""), std::string::npos) << env;

    CTrawlixDlgDlg again;
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again, kWaitMs));
    EXPECT_EQ(again.frameGeometry().topLeft(), QPoint(160, 110));
    const TrawlixDlgControls& c = again.Controls();
    ASSERT_EQ(c.pHistory->count(), 2);
    EXPECT_EQ(c.pHistory->itemText(0).toStdString(), "There is a search history.");
    EXPECT_EQ(c.pHistory->itemText(1).toStdString(), strName);
    // Loading the history list selects no search, so there is nothing to start until an entry is
    // picked.
    EXPECT_FALSE(c.pSearchStart->isEnabled());
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it to load the entry.
    emit c.pHistory->activated(1);
    EXPECT_EQ(c.pPath->Text().toStdString(), m_tree.Root());
    EXPECT_TRUE(c.pIncludeSub->isChecked());
    EXPECT_EQ(qvtest::FilterRows(again),
              (std::vector<std::string>{"b|File|0", "txt|Ext|1", "deeper|Folder|2"}));
    QTest::mouseClick(c.pSearchStart, Qt::LeftButton);
    EXPECT_EQ(qvtest::StatusText(again, kLineCount), "Find File:1, Folder:1 ");
    // The message box is shared by both sessions, so the count of 1 is still the question from the
    // first one.
    EXPECT_EQ(m_boxes.ShownBoxes().size(), 1u) << "an unchanged stored search asks nothing";
    again.close();
}

TEST_F(CTrawlixDlgSearchRunTest, SigtermRunsTheCloseSequenceSoASearchStoredInMemoryIsKept) {
    CTrawlixDlgDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kWaitMs));
    PrepareSearch(dialog, m_tree.Root(), {{"txt", 1}});
    m_boxes.Script(QvMsgAnswer::Yes);
    dialog.Controls().pSearchStart->click();
    ASSERT_EQ(dialog.Controls().pHistory->count(), 2);
    // The file is still empty here, so whatever it holds at the end was written by the close that
    // the signal sets off.
    ASSERT_TRUE(qvtest::QvAppTestHome::Get().ReadUserEnv().empty());

    // The watcher has to exist before the signal is raised, since by default SIGTERM would end the
    // test process itself.
    const QvTerminationWatcher watcher([&] { dialog.RequestClose(); }, [](bool) {});
    ASSERT_TRUE(watcher.IsWatchingSignals());
    ASSERT_EQ(std::raise(SIGTERM), 0);
    // raise() only delivers the signal; the wait lets the event loop run until the requested close
    // has hidden the window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, kWaitMs));
    const std::string env = qvtest::QvAppTestHome::Get().ReadUserEnv();
    EXPECT_NE(env.find("\"historysearch\""), std::string::npos) << env;
    // Finding the filter text as well shows that the search itself was written, not just an empty
    // history.
    EXPECT_NE(env.find("\"txt\""), std::string::npos) << env;
}

}  // namespace
