/*
 * Runs the operations of the result window, by button click or direct call, and checks what
 * reaches the disk, the delegate and the user. Create builds a window over paths in a temporary
 * tree, and an operation has ended by the time its call returns, so answers to its dialogs and
 * message boxes must be set up beforehand. Afterwards the tests read the recorded events, enables
 * and results, the boxes shown and the tree. Where enables are checked, an operation that got
 * under way leaves false then true, also when it failed, while one refused or cancelled earlier
 * leaves none.
 */
#include <gtest/gtest.h>

#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "controls/QvScriptedMessageBox.h"
#include "controls/QvScriptedUiHost.h"
#include "result/QvRecordingAutomation.h"
#include "result/QvXlsxAutomation.h"
#include "result/ResultTestSupport.h"
#include "resultwnd/CDlgDestSelect.h"
#include "resultwnd/CDlgReaNameRule.h"
#include "resultwnd/CQvResultSubWnd.h"
#include "resultwnd/ResultUiTestSupport.h"

namespace {

namespace fs = std::filesystem;
using qvtest::Completion;
using qvtest::Progress;
using qvtest::ResultEvent;
using Events = std::vector<ResultEvent>;

// One home serves all the tests here, so files that one test leaves in its "user" folder would be
// counted by the next; SetUp clears them.
const qvtest::ResultTestHome g_home(true);

class CQvResultSubWndOperationsTest : public testing::Test {
protected:
    void SetUp() override {
        // With an error code the call reports trouble instead of throwing, and the result is
        // ignored. remove_all also takes away a plain file of that name, which one test below puts
        // there.
        std::error_code ec;
        fs::remove_all(g_home.Tree().Path("user"), ec);
        // Each test starts with no program registered for any file type. A test that needs one
        // registers it afterwards and so replaces this state.
        qvtest::RegisterNothing(m_tree, m_env);
    }

    // Paths are relative to the tree and need not exist, which some tests use to get a failing
    // row. Files come before folders, so with two files and one folder the folder is row 2.
    void Create(const std::vector<std::string>& files, const std::vector<std::string>& folders) {
        QvStringArray fileList;
        QvStringArray folderList;
        for (const std::string& path : files)
            fileList.Add(qvtest::Qv(m_tree.Path(path)));
        for (const std::string& path : folders)
            folderList.Add(qvtest::Qv(m_tree.Path(path)));
        // The owner deletes the window as its child, so no test deletes it.
        m_pWindow = new CQvResultSubWnd(&m_owner);
        m_pWindow->SetDelegate(&m_delegate);
        // A fatal assertion may only stand in a function that returns void, so the window is
        // handed on through m_pWindow instead of a return value.
        ASSERT_TRUE(m_pWindow->CreateSubWnd(
            &m_owner, QvResultListDocument::WriteCreationForm(640, fileList, folderList).c_str(), 0,
            0, 300));
    }

    // The next destination dialog gets these answers; title and start text are recorded.
    void AnswerDest(const std::string& dest, bool bUnique, bool bOk = true) {
        // The handler runs later, when the dialog is open and this function has returned. [=]
        // therefore copies dest, although it is a reference parameter; a capture by reference
        // would dangle. Call this before the operation that opens the dialog.
        qvtest::WhenModal<CDlgDestSelect>([=, this](CDlgDestSelect& dialog) {
            // The three records come first, because the lines after them overwrite the start text
            // and the tick that the dialog opened with.
            m_destTitles.push_back(dialog.windowTitle());
            m_destStarts.push_back(dialog.DestPathEdit()->text());
            m_destUnique.push_back(dialog.UniqueNameBox()->isChecked());
            dialog.DestPathEdit()->setText(QString::fromStdString(dest));
            dialog.UniqueNameBox()->setChecked(bUnique);
            if (bOk) {
                // Takes the first push button in child order as the one that accepts. A button put
                // before it in the dialog would be clicked instead and the copy and move tests
                // would fail.
                dialog.findChildren<QPushButton*>().at(0)->click();
            } else {
                dialog.reject();
            }
        });
    }

    std::string P(const std::string& relative) const { return m_tree.Path(relative); }

    // The real spreadsheet backend, writing its workbooks into the folder relative and
    // opening none.
    void UseWorkbooksIn(const std::string& relative) {
        // Needs a window, so Create has to come first.
        m_tree.AddFolder(relative);
        m_tree.AddFile("bin/sheet app", "#!/bin/sh\n");
        // With no program registered for workbooks the export ends with a message that Excel could
        // not start, so a stub script is registered. It is never meant to run.
        qvtest::RegisterProgram(m_tree, m_env, ".xlsx",
                                "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
                                P("bin/sheet app"));
        // The callback stands in for opening the finished workbook: it reports success and starts
        // nothing.
        m_pWindow->SetAutomationHost(std::make_unique<qv::result::QvXlsxAutomation>(
            qvtest::Qv(P(relative)), [](const QvString&, const QvString&) { return true; }));
    }

    qvtest::TempTree m_tree;
    qvtest::ScopedEnv m_env;
    qvtest::QvScriptedUiHost m_host;
    qvtest::QvScriptedMessageBox m_boxes;
    qvtest::RecordingResultDelegate m_delegate;
    // Members are destroyed in reverse order, so the owner and its window go while the delegate,
    // the scripted boxes and the tree still exist. Moving m_owner above m_delegate would leave the
    // window with a pointer to a dead delegate during its own destruction.
    QWidget m_owner;
    CQvResultSubWnd* m_pWindow = nullptr;
    std::vector<QString> m_destTitles;
    std::vector<QString> m_destStarts;
    std::vector<bool> m_destUnique;
};

TEST_F(CQvResultSubWndOperationsTest, CopyAsksForTheDestinationAndReportsInItsFrame) {
    m_tree.AddFile("src/a.txt", "a");
    m_tree.AddFile("src/b.txt", "b");
    m_tree.AddFile("src/dir/c.txt", "c");
    m_tree.AddFolder("dest");
    // Three rows result: the two files are 0 and 1, the folder is 2 and counts as one row whatever
    // it holds.
    Create({"src/a.txt", "src/b.txt"}, {"src/dir"});
    AnswerDest(P("dest"), false);

    testing::internal::CaptureStderr();
    m_pWindow->OperationButton(5003)->click();
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_EQ(m_destTitles, std::vector<QString>{QStringLiteral("Please specify a path to copy.")});
    // The first dialog opens with an empty path and the unique name box ticked. The answer clears
    // the tick, so the "false" in the log line can only come from the dialog and not from the
    // default.
    EXPECT_EQ(m_destStarts, std::vector<QString>{QString()});
    EXPECT_EQ(m_destUnique, std::vector<bool>{true});
    // The search starts at "]:" so that the changing prefix of a log line does not matter.
    EXPECT_NE(log.find("]:Copy Path:" + P("dest") + ", Make UniqueName:false\n"), std::string::npos)
        << log;
    // The number in brackets is the zero-based row, while the counts already include that row. The
    // last of three rows therefore reads [2/3] with 3 successes.
    EXPECT_EQ(m_delegate.events, (Events{Progress("Copy [0/3] Process", " Succces:1, Failed:0"),
                                         Progress("Copy [1/3] Process", " Succces:2, Failed:0"),
                                         Progress("Copy [2/3] Process", " Succces:3, Failed:0"),
                                         Completion("Result Copy to Dest Complete!")}));
    EXPECT_EQ(m_delegate.enables, (std::vector<bool>{false, true}));
    // A folder arrives under its own name together with its contents.
    EXPECT_EQ(m_tree.Read("dest/dir/c.txt"), "c");
    EXPECT_EQ(m_pWindow->Rows().GetRowCount(), 3) << "the rows never change";
    EXPECT_FALSE(m_pWindow->IsBusy());
    EXPECT_FALSE(m_pWindow->IsOperationRunning());
}

// Beyond the four columns: an "Outcome" column shows once an operation has run, the rows
// follow their entries, a deleted row is greyed, and a new result list starts afresh.
TEST_F(CQvResultSubWndOperationsTest, TheOutcomeColumnShowsWhatBecameOfEveryRow) {
    m_tree.AddFile("src/a.txt", "a");
    m_tree.AddFile("src/b.txt", "b");
    m_tree.AddFolder("dest");
    // The second path is never created, so one run gives a row that succeeds and a row that fails.
    // b.txt is on disk but stays off the list until the update at the end.
    Create({"src/a.txt", "src/missing.txt"}, {});
    QTableView* pList = m_pWindow->ResultList();
    const QAbstractItemModel* pModel = pList->model();
    // The model has the fifth column from the start; only the view hides it. That is why its
    // heading can be read before any operation has run.
    EXPECT_EQ(pModel->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Outcome"));
    EXPECT_TRUE(pList->isColumnHidden(4)) << "a user who runs no operation sees the four columns";
    const auto cell = [&](int nRow, int nColumn) {
        return pModel->data(pModel->index(nRow, nColumn)).toString().toStdString();
    };
    const auto textColour = [&](int nRow) {
        return pModel->data(pModel->index(nRow, 0), Qt::ForegroundRole).value<QBrush>().color();
    };

    AnswerDest(P("dest"), false);
    m_pWindow->OnMove();
    EXPECT_FALSE(pList->isColumnHidden(4));
    // The row now holds the new path, and the delete below works on that path. If rows kept their
    // old paths, dest/a.txt would survive and the later check would fail.
    EXPECT_EQ(cell(0, 3), P("dest/a.txt"));
    EXPECT_EQ(cell(0, 4), "Moved to " + P("dest/a.txt"));
    // A failed row keeps the path it had, since nothing was moved.
    EXPECT_EQ(cell(1, 3), P("src/missing.txt"));
    EXPECT_EQ(cell(1, 4), "Failed: No such file or directory");

    m_boxes.Script(QvMsgAnswer::Yes);
    m_pWindow->OnDelete();
    // The latest operation replaces the earlier outcome, so "Moved to" is gone.
    EXPECT_EQ(cell(0, 4), "Deleted");
    EXPECT_EQ(textColour(0), QColor(110, 110, 110));
    // Only the row that was really deleted turns grey; the missing file keeps the normal text
    // colour.
    EXPECT_EQ(textColour(1), QColor(81, 156, 214));
    EXPECT_FALSE(m_tree.Exists("dest/a.txt"));

    // The new list has one file, which takes over row 0, the row that was grey and marked
    // "Deleted". This shows that neither mark sticks to the row number.
    QvStringArray files;
    files.Add(qvtest::Qv(P("src/b.txt")));
    m_pWindow->UpdateSubWnd(QvResultListDocument::WriteUpdateForm(files, {}).c_str());
    EXPECT_TRUE(pList->isColumnHidden(4));
    EXPECT_EQ(cell(0, 4), "");
    EXPECT_EQ(textColour(0), QColor(81, 156, 214));
}

// The counts line shows the operation just run, also when no row sent an event.
TEST_F(CQvResultSubWndOperationsTest, AnOperationOnAnEmptyListReportsItsCounts) {
    Create({}, {});
    m_pWindow->OnDelete();
    // Progress is sent per row, so with no rows the completion is the only event and has to carry
    // the counts itself.
    EXPECT_EQ(m_delegate.events, (Events{Completion("Result Delete Complete!")}));
    EXPECT_EQ(m_delegate.results, std::vector<std::string>{" Succces:0, Failed:0"});
    EXPECT_TRUE(m_boxes.ShownBoxes().empty()) << "nothing to ask about";
}

TEST_F(CQvResultSubWndOperationsTest, ARelativeDestinationIsRefusedWithAMessage) {
    m_tree.AddFile("src/a.txt", "a");
    Create({"src/a.txt"}, {});
    AnswerDest("relative/dest", false);
    m_pWindow->OnCopy();
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
    // The refusal comes before the operation gets under way, hence no events and no enables.
    EXPECT_EQ(m_boxes.ShownBoxes()[0].request.strText,
              QStringLiteral("The destination must be a full path, starting with \"/\"."));
    EXPECT_TRUE(m_delegate.events.empty());
    EXPECT_TRUE(m_delegate.enables.empty());
    // A relative path would be resolved against the working directory of the test program, so that
    // is where a wrongly made folder would appear.
    EXPECT_FALSE(fs::exists("relative"));
}

// Escape while one large file copies is heard within the file, and the completion says the
// copy was stopped.
TEST_F(CQvResultSubWndOperationsTest, EscapeStopsALargeFilePartWay) {
    m_tree.AddFile("src/big.bin");
    // Sets the size to 9 << 20 = 9,437,184 bytes without writing any data. The file must be large
    // enough for progress to be reported while it is still being copied, as the key press below
    // hangs on that.
    ASSERT_EQ(truncate(P("src/big.bin").c_str(), 9 << 20), 0);
    m_tree.AddFolder("dest");
    Create({"src/big.bin"}, {});
    // The key is sent from inside the progress call, so it arrives while the only row is still in
    // hand. It goes to the list, and the window has to catch it there.
    m_delegate.onRowProgress = [this] { QTest::keyClick(m_pWindow->ResultList(), Qt::Key_Escape); };
    AnswerDest(P("dest"), false);

    m_pWindow->OnCopy();

    EXPECT_FALSE(m_delegate.rowProgress.empty());
    // The interrupted row counts as failed, and the completion says "Stopped" instead of
    // "Complete".
    EXPECT_EQ(m_delegate.events, (Events{Progress("Copy [0/1] Process", " Succces:0, Failed:1"),
                                         Completion("Result Copy to Dest Stopped!")}));
    // The half-written copy is taken away again.
    EXPECT_TRUE(m_tree.List("dest").empty());
}

TEST_F(CQvResultSubWndOperationsTest, TheNextDialogStartsAtTheLastDestination) {
    m_tree.AddFile("src/a.txt", "a");
    m_tree.AddFolder("one");
    Create({"src/a.txt"}, {});
    AnswerDest(P("one"), true);
    m_pWindow->OnCopy();
    // The last argument rejects the dialog. The handler still records the title and start text
    // before that, which is all this second dialog is for.
    AnswerDest(P("one"), false, false);
    m_pWindow->OnMove();

    EXPECT_EQ(m_destStarts, (std::vector<QString>{QString(), QString::fromStdString(P("one"))}));
    EXPECT_EQ(m_destTitles[1], QStringLiteral("Please specify a path to move."));
    EXPECT_EQ(m_pWindow->LastDestination(), QString::fromStdString(P("one")));
    // Cancel ends the command without a line or an event.
    EXPECT_EQ(m_delegate.events.size(), 2u);
    EXPECT_TRUE(m_tree.Exists("src/a.txt"));
}

TEST_F(CQvResultSubWndOperationsTest, MoveLogsItsLineAndMovesTheRows) {
    m_tree.AddFile("src/a.txt", "a");
    m_tree.AddFolder("dest");
    Create({"src/a.txt"}, {});
    AnswerDest(P("dest"), true);

    testing::internal::CaptureStderr();
    m_pWindow->OnMove();
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_NE(log.find("]:Move Path:" + P("dest") + ", Make UniqueName:true\n"), std::string::npos);
    EXPECT_EQ(m_delegate.events, (Events{Progress("Move [0/1] Process", " Succces:1, Failed:0"),
                                         Completion("Result Move to Dest Complete!")}));
    EXPECT_FALSE(m_tree.Exists("src/a.txt"));
    // With unique names on, the test does not fix the name the file gets and only checks that
    // exactly one entry arrived.
    ASSERT_EQ(std::distance(fs::directory_iterator(P("dest")), fs::directory_iterator()), 1);
}

TEST_F(CQvResultSubWndOperationsTest, DeleteAsksOnceAndNoEndsTheCommand) {
    m_tree.AddFile("src/a.txt");
    m_tree.AddFile("src/dir/b.txt");
    Create({"src/a.txt"}, {"src/dir"});
    // The first round answers No and must leave no trace; the second answers Yes and goes through
    // the button instead of the direct call.
    m_boxes.Script(QvMsgAnswer::No);
    m_pWindow->OnDelete();
    EXPECT_TRUE(m_delegate.events.empty());
    EXPECT_TRUE(m_delegate.enables.empty());
    EXPECT_TRUE(m_tree.Exists("src/a.txt"));

    m_boxes.Script(QvMsgAnswer::Yes);
    m_pWindow->OperationButton(5005)->click();

    const auto shown = m_boxes.ShownBoxes();
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& box : shown) {
        // The question counts listed entries, not the files below them: src/dir with its b.txt is
        // one, which makes 2.
        EXPECT_EQ(box.request.strText,
                  QStringLiteral("Delete the 2 listed files and folders permanently?"));
        EXPECT_EQ(box.request.eButtons, QvMsgButtons::YesNo);
        EXPECT_EQ(box.request.pOwner, m_pWindow);
    }
    EXPECT_EQ(m_delegate.events, (Events{Progress("Delete [0/2] Process", " Succces:1, Failed:0"),
                                         Progress("Delete [1/2] Process", " Succces:2, Failed:0"),
                                         Completion("Result Delete Complete!")}));
    // src/ itself was not listed and stays, though now empty. The xdg folders belong to the
    // fixture's set-up.
    EXPECT_EQ(m_tree.List(), (std::vector<std::string>{"src/", "xdg/", "xdg/empty/"}));
}

TEST_F(CQvResultSubWndOperationsTest, EscapeStopsAfterTheRowInHandAndSaysItStopped) {
    for (int i = 0; i < 5; ++i)
        m_tree.AddFile("src/f" + std::to_string(i));
    Create({"src/f0", "src/f1", "src/f2", "src/f3", "src/f4"}, {});
    m_boxes.Script(QvMsgAnswer::Yes);
    m_delegate.onEvent = [this](const ResultEvent& event) {
        // The event for row 1 comes after that row has been deleted. Escape at this point stops
        // the run before row 2, so f1 is gone, f2 is left and two successes are reported.
        if (event.param1 == "Delete [1/5] Process")
            QTest::keyClick(m_pWindow->ResultList(), Qt::Key_Escape);
    };

    m_pWindow->OnDelete();

    EXPECT_EQ(m_delegate.events, (Events{Progress("Delete [0/5] Process", " Succces:1, Failed:0"),
                                         Progress("Delete [1/5] Process", " Succces:2, Failed:0"),
                                         Completion("Result Delete Stopped!")}));
    EXPECT_FALSE(m_tree.Exists("src/f1"));
    EXPECT_TRUE(m_tree.Exists("src/f2"));
    // Escape outside an operation is the window's own again.
    m_delegate.events.clear();
    // The same key to the same list, now with no operation running, must not produce an event.
    QTest::keyClick(m_pWindow->ResultList(), Qt::Key_Escape);
    EXPECT_TRUE(m_delegate.events.empty());
}

TEST_F(CQvResultSubWndOperationsTest, DuringAnOperationTheButtonsAreOffAndUpdatesWait) {
    m_tree.AddFile("src/a");
    m_tree.AddFile("src/b");
    Create({"src/a", "src/b"}, {});
    m_boxes.Script(QvMsgAnswer::Yes);
    bool bChecked = false;
    // The checks run inside the delegate's call, in the middle of the delete, as that is the only
    // moment when the operation can be seen running.
    m_delegate.onEvent = [&](const ResultEvent& event) {
        // Lets only the first row's event through, so the checks and the nested calls are made
        // once.
        if (event.param1 != "Delete [0/2] Process")
            return;
        // Without this flag the test would pass unnoticed if the expected event text never came.
        bChecked = true;
        EXPECT_TRUE(m_pWindow->IsOperationRunning());
        EXPECT_TRUE(m_pWindow->IsBusy());
        EXPECT_EQ(m_pWindow->cursor().shape(), Qt::WaitCursor);
        // Only the buttons are disabled. A disabled window would get no key input, and Escape
        // could no longer stop the operation.
        EXPECT_TRUE(m_pWindow->isEnabled());
        for (int nId = 5003; nId <= 5008; ++nId)
            EXPECT_FALSE(m_pWindow->OperationButton(nId)->isEnabled()) << nId;
        // An empty list arrives while two rows are being worked on. Neither the update nor the
        // direct refill may change the rows yet, so the count stays 2.
        m_pWindow->UpdateSubWnd(QvResultListDocument::WriteUpdateForm({}, {}).c_str());
        m_pWindow->FillResultList();
        EXPECT_EQ(m_pWindow->Rows().GetRowCount(), 2);
        // A second operation cannot start from inside the first.
        m_pWindow->OnDelete();
    };

    m_pWindow->OnDelete();

    EXPECT_TRUE(bChecked);
    // One box and three events (two rows and the completion) belong to the outer delete; the
    // nested call neither asked nor reported anything.
    EXPECT_EQ(m_boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(m_delegate.events.size(), 3u);
    // The run finished both of its rows even though an empty list was already waiting.
    EXPECT_FALSE(m_tree.Exists("src/b"));
    EXPECT_EQ(m_pWindow->Rows().GetRowCount(), 0) << "the update arrived after the operation";
    for (int nId = 5003; nId <= 5008; ++nId)
        EXPECT_TRUE(m_pWindow->OperationButton(nId)->isEnabled()) << nId;
    EXPECT_NE(m_pWindow->cursor().shape(), Qt::WaitCursor);
}

TEST_F(CQvResultSubWndOperationsTest, RenameRunsTheRulesOfTheDialog) {
    m_tree.AddFile("src/photo.jpg");
    m_tree.AddFolder("src/album");
    Create({"src/photo.jpg"}, {"src/album"});
    qvtest::WhenModal<CDlgReaNameRule>([](CDlgReaNameRule& dialog) {
        // Moves one entry on from the kind the dialog opens with. Together with the text typed
        // next, this gives a rule that puts "2020_" in front of the file's name.
        QTest::keyClick(dialog.KindCombo(), Qt::Key_Down);
        QTest::keyClicks(dialog.FindEdit(), QStringLiteral("2020_"));
        QTest::keyClick(dialog.FindEdit(), Qt::Key_Return);
        // Picks the button by its caption, so the order of the dialog's buttons does not matter
        // here.
        for (QPushButton* pButton : dialog.findChildren<QPushButton*>()) {
            if (pButton->text() == QStringLiteral("OK"))
                pButton->click();
        }
    });

    m_pWindow->OnRename();

    // The folder keeps its name under this rule and is still counted as a success.
    EXPECT_EQ(m_delegate.events, (Events{Progress("Rename [0/2] Process", " Succces:1, Failed:0"),
                                         Progress("Rename [1/2] Process", " Succces:2, Failed:0"),
                                         Completion("Result Rename Complete!")}));
    EXPECT_TRUE(m_tree.Exists("src/2020_photo.jpg"));
    EXPECT_TRUE(m_tree.Exists("src/album"));

    qvtest::WhenModal<CDlgReaNameRule>([](CDlgReaNameRule& dialog) { dialog.reject(); });
    m_pWindow->OnRename();
    // Still the three events of the first rename; the rejected dialog added none.
    EXPECT_EQ(m_delegate.events.size(), 3u);
}

TEST_F(CQvResultSubWndOperationsTest, SaveTxtWritesTheFileAndTellsWhenNoProgramIsThere) {
    // Neither path exists on disk. Saving only writes the list and does not look at the entries.
    Create({"src/a.txt"}, {"src/dir"});
    m_pWindow->OperationButton(5008)->click();

    const auto shown = m_boxes.ShownBoxes();
    ASSERT_EQ(shown.size(), 1u);
    // Having no program to open the text file is told to the user, yet the file was written, so
    // the completion below is still sent.
    EXPECT_EQ(shown[0].request.strText, QStringLiteral("No registered programs found."));
    EXPECT_EQ(m_delegate.events, (Events{Completion("Result List TXT Make Complete!")}));
    EXPECT_EQ(m_delegate.enables, (std::vector<bool>{false, true}));
    std::vector<fs::path> files;
    // The file's name is not known in advance, so it is read from the folder, which SetUp had
    // removed and the save made anew.
    for (const auto& entry : fs::directory_iterator(g_home.Tree().Path("user")))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(m_delegate.results, std::vector<std::string>{files[0].string()})
        << "the completion names the file written";
    // The numbers run on from the files into the folders and start at 0.
    EXPECT_EQ(g_home.Tree().Read("user/" + files[0].filename().string()),
              "Result List\n[0] " + P("src/a.txt") + "\n[1] " + P("src/dir") + "\n");
}

TEST_F(CQvResultSubWndOperationsTest, SaveTxtNamesAProgramThatDoesNotStart) {
    qvtest::RegisterUnstartableProgram(m_tree, m_env, ".txt", "text/plain");
    Create({}, {});
    m_pWindow->OnSaveTxt();
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(m_boxes.ShownBoxes()[0].request.strText,
              QStringLiteral("\".txt\" Failed to run the registered program."));
    // As with a missing program, a failed start does not undo the save.
    EXPECT_EQ(m_delegate.events, (Events{Completion("Result List TXT Make Complete!")}));
}

TEST_F(CQvResultSubWndOperationsTest, AResultFileThatCannotBeWrittenIsNoSuccess) {
    // Puts a plain file where the folder for the results belongs, so nothing can be created below
    // it.
    std::ofstream(g_home.Tree().Path("user")).close();
    Create({"src/a.txt"}, {});
    m_pWindow->OnSaveTxt();
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
    // Only the end of the message is compared, because the part before it varies with the file's
    // path.
    EXPECT_TRUE(m_boxes.ShownBoxes()[0].request.strText.endsWith(
        QStringLiteral("_Result.txt\" could not be written.")))
        << m_boxes.ShownBoxes()[0].request.strText.toStdString();
    EXPECT_TRUE(m_delegate.events.empty());
    // Even when the write fails, the delegate is enabled again; otherwise the caller would stay
    // locked.
    EXPECT_EQ(m_delegate.enables, (std::vector<bool>{false, true}));
    // The home outlives this test, so the blocking file is removed here.
    fs::remove(g_home.Tree().Path("user"));
}

TEST_F(CQvResultSubWndOperationsTest, SaveExcelSendsTheCallsInItsFrame) {
    Create({"src/a.txt"}, {"src/dir"});
    auto pAutomation = std::make_unique<qvtest::RecordingAutomation>();
    // The window takes over the automation object, so the shared log is kept beforehand to be
    // readable after the export.
    const std::shared_ptr<qvtest::RecordingLog> pLog = pAutomation->pLog;
    m_pWindow->SetAutomationHost(std::move(pAutomation));

    m_pWindow->OperationButton(5007)->click();

    // The calls are expected in row order, files before folders.
    EXPECT_EQ(pLog->calls, qvtest::ExpectedExportCalls({P("src/a.txt"), P("src/dir")}));
    // Each object that the export obtained has been let go by the time the click returns.
    EXPECT_EQ(pLog->nAlive, 0);
    EXPECT_EQ(m_delegate.events, (Events{Completion("Result List Excel Send Complete!")}));
    EXPECT_EQ(m_delegate.enables, (std::vector<bool>{false, true}));
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
}

TEST_F(CQvResultSubWndOperationsTest, SaveExcelNamesTheWorkbookWritten) {
    Create({"src/a.txt"}, {});
    UseWorkbooksIn("sheets");

    m_pWindow->OnSaveExcel();

    const std::vector<std::string> written = m_tree.List("sheets");
    // Exactly one workbook is expected; its name is taken from the folder and compared with the
    // one in the completion.
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(m_delegate.results, std::vector<std::string>{P("sheets/" + written[0])});
    EXPECT_EQ(m_delegate.events, (Events{Completion("Result List Excel Send Complete!")}));
}

// A path longer than a cell holds: the message names its row, no file is left and no
// completion is sent.
TEST_F(CQvResultSubWndOperationsTest, APathTooLongForACellFailsTheSpreadsheetExport) {
    // The name alone has 40,000 characters, above the limit of 32,767. It sits in the second row,
    // which the message calls row 1 as rows count from 0.
    Create({"src/a.txt", "src/" + std::string(40000, 'x')}, {});
    UseWorkbooksIn("sheets");

    m_pWindow->OnSaveExcel();

    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(m_boxes.ShownBoxes()[0].request.strText,
              QStringLiteral("The path of row 1 is longer than a spreadsheet cell holds (32,767 "
                             "characters); nothing was sent."));
    EXPECT_TRUE(m_delegate.events.empty());
    EXPECT_TRUE(m_tree.List("sheets").empty());
}

TEST_F(CQvResultSubWndOperationsTest, ASpreadsheetThatCannotStartIsSaidBeforeAnyFrame) {
    Create({"src/a.txt"}, {});
    auto pAutomation = std::make_unique<qvtest::RecordingAutomation>();
    // Makes the start fail. The user gets an error box, and neither enables nor events are touched
    // because the operation has not begun.
    pAutomation->bCanCreate = false;
    m_pWindow->SetAutomationHost(std::move(pAutomation));

    m_pWindow->OnSaveExcel();

    const auto shown = m_boxes.ShownBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].request.strText,
              QStringLiteral("Could not start Excel, which might not be properly registered."));
    EXPECT_EQ(shown[0].request.strCaption, QStringLiteral("Error!"));
    EXPECT_EQ(shown[0].request.eIcon, QvMsgIcon::Error);
    EXPECT_EQ(shown[0].request.pOwner, m_pWindow);
    EXPECT_TRUE(m_delegate.events.empty());
    EXPECT_TRUE(m_delegate.enables.empty());
}

TEST_F(CQvResultSubWndOperationsTest, WithTheRealBackendAndNoProgramExcelCannotStart) {
    Create({"src/a.txt"}, {});
    // No automation host is set here, so the window uses its own, and SetUp has left no program
    // registered for it.
    m_pWindow->OnSaveExcel();
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(m_boxes.ShownBoxes()[0].request.strCaption, QStringLiteral("Error!"));
    EXPECT_TRUE(m_delegate.events.empty());
}

TEST_F(CQvResultSubWndOperationsTest, ARunningSpreadsheetWithoutDispatchEndsSilently) {
    Create({"src/a.txt"}, {});
    auto pAutomation = std::make_unique<qvtest::RecordingAutomation>();
    // Differs from a spreadsheet that cannot start: this case ends without a message box as well
    // as without events.
    pAutomation->eActive = QvActiveObject::NoDispatch;
    m_pWindow->SetAutomationHost(std::move(pAutomation));
    m_pWindow->OnSaveExcel();
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
    EXPECT_TRUE(m_delegate.events.empty());
    EXPECT_TRUE(m_delegate.enables.empty());
}

}  // namespace
