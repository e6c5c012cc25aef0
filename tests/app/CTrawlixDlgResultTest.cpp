// The main dialog with its result window: the "Result" button, docking, the window's part in a
// search run, the texts of its operations on the status lines, and closes that wait for them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <chrono>
#include <string>
#include <vector>

#include "app/CTrawlixDlgDlg.h"
#include "app/QvAppTestHome.h"
#include "app/QvDialogDriver.h"
#include "app/QvDialogProbe.h"
#include "controls/CQvRichEditCtrl.h"
#include "controls/CQvRichEditWrapper.h"
#include "controls/QvScriptedMessageBox.h"
#include "controls/QvScriptedUiHost.h"
#include "resultwnd/CQvResultSubWnd.h"
#include "support/TempTree.h"

using namespace qv::app;

namespace {

// Runs real searches and deletes on a small temporary tree and watches how the main dialog and its
// result window work together. A search fills the window with rows, and an operation there reports
// back through onNotifyEvent, which writes two status lines and the log. Searches and deletes run
// inside click() and let events through, so a zero timer started beforehand can look at the state
// in the middle of a run or ask for a close there. Log checks read the captured stderr.
constexpr int kWaitMs = 5000;
// Status lines are addressed by control id; the offset from kIdStatusFirst is also the index into
// arrStatus, so this line is entry 3.
constexpr int kLineNotify1 = kIdStatusFirst + 3;
constexpr int kLineNotify2 = kIdStatusFirst + 4;
constexpr int kDeleteButton = 5005;

// The log manager reads its switch once, when it is first used; the home is read once too,
// before the fixture's dialog is made.
const bool g_bLogOn = ::setenv("QVTRAWLIX_LOG", "1", 1) == 0;
// Globals of one source file are initialised from top to bottom, so the log switch above is set
// before the home is first used.
qvtest::QvAppTestHome& g_home = qvtest::QvAppTestHome::Get();

// Every text a status line shows, in order, as it is written.
class StatusRecorder {
public:
    StatusRecorder(const CTrawlixDlgDlg& dialog, int nId) : m_dialog(dialog), m_nId(nId) {
        CQvRichEditWrapper* pLine =
            dialog.Controls().arrStatus[static_cast<std::size_t>(nId - kIdStatusFirst)];
        // The connection belongs to m_context, so it ends with the recorder and the lambda cannot
        // run on a destroyed object. The dialog is held by reference and has to outlive the
        // recorder.
        QObject::connect(pLine->Inner()->document(), &QTextDocument::contentsChanged, &m_context,
                         [this] { Record(); });
    }
    const std::vector<std::string>& Texts() const { return m_texts; }

private:
    // One write can change the document more than once, for instance by clearing it first. Empty
    // texts and repeats of the last one are dropped, so "A", "", "A" is kept as a single "A".
    void Record() {
        const std::string text = qvtest::StatusText(m_dialog, m_nId);
        if (!text.empty() && (m_texts.empty() || m_texts.back() != text))
            m_texts.push_back(text);
    }

    const CTrawlixDlgDlg& m_dialog;
    int m_nId;
    QObject m_context;
    std::vector<std::string> m_texts;
};

class CTrawlixDlgResultTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test reads a log that
        // was never switched on.
        ASSERT_TRUE(g_bLogOn);
        g_home.ResetUser();
        m_tree.AddFile("a.txt", "a");
        // Matches neither search term, so it has to survive the deletes below.
        m_tree.AddFile("notes.md");
        m_tree.AddFile("sub/b.txt", "b");
        m_tree.AddFile("src/c.txt", "c");
        m_dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dialog, kWaitMs));
    }

    // A search for the ".txt" files and the "src" folder, the history question answered No.
    void Search() {
        qvtest::PrepareSearch(m_dialog, m_host, m_tree.Root(), {{"txt", 1}, {"src", 2}});
        // The search is over when click() returns, so callers read its results straight away.
        m_dialog.Controls().pSearchStart->click();
    }

    // Searches, then opens the result window.
    CQvResultSubWnd& SearchAndOpen() {
        Search();
        m_dialog.Controls().pResult->click();
        EXPECT_NE(m_dialog.ResultWindow(), nullptr);
        return *m_dialog.ResultWindow();
    }

    // The rows the last search should give: its files in the order found, then its folders.
    std::vector<std::string> FoundRows() const {
        // Builds the same "kind|path" form that ResultRows gives for the window, such as "File|"
        // followed by the full path of a.txt.
        std::vector<std::string> rows;
        for (const QvString& strPath : m_dialog.FileResults())
            rows.push_back("File|" + strPath.ToUtf8String());
        for (const QvString& strPath : m_dialog.DirResults())
            rows.push_back("Folder|" + strPath.ToUtf8String());
        return rows;
    }

    // Where the result window docks: below the frame, with its width, 400 high.
    QRect DockedBelow() const {
        const QRect frame = m_dialog.frameGeometry();
        return QRect(frame.left(), frame.top() + frame.height(), frame.width(), 400);
    }

    // The tree, the host and the boxes are declared before the dialog, so they exist when it is
    // made and are still there when it is destroyed.
    qvtest::TempTree m_tree;
    qvtest::QvScriptedUiHost m_host;
    qvtest::QvScriptedMessageBox m_boxes;
    CTrawlixDlgDlg m_dialog;
};

// The log lines of one press, in order, cut from everything written meanwhile.
std::vector<std::string> PressLog(const std::string& log) {
    // Only messages equal to one of these count, so other log output written during the press does
    // not disturb the comparison.
    static const char* const kLines[] = {
        "SubWindow[Hwnd=NULL]", "SubWindow[Hwnd=NotNULL]", "Visible SubWindow Check Start!!",
        "Hide SubWindow!!",     "Show SubWindow!!",        "Visible SubWindow Check End!!",
        "Create SubWindow!!",
    };
    std::vector<std::string> lines;
    std::size_t at = 0;
    // A message begins after "]:". Should a line hold that mark several times, each place is
    // tried, and only one whose whole remainder equals a known message is taken.
    while ((at = log.find("]:", at)) != std::string::npos) {
        at += 2;
        // Without a closing newline find() gives npos, and substr() then cuts the length down to
        // the end of the log.
        const std::string line = log.substr(at, log.find('\n', at) - at);
        for (const char* szLine : kLines) {
            if (line == szLine)
                lines.push_back(line);
        }
    }
    return lines;
}

TEST_F(CTrawlixDlgResultTest, TheResultButtonCreatesTheWindowThenHidesAndShowsIt) {
    Search();
    // The order matters: each press acts on the state the one before it left, first no window,
    // then a visible one, then a hidden one.
    const struct {
        std::vector<std::string> log;
        bool bVisible;
    } presses[] = {
        {{"SubWindow[Hwnd=NULL]", "Create SubWindow!!"}, true},
        {{"SubWindow[Hwnd=NotNULL]", "Visible SubWindow Check Start!!", "Hide SubWindow!!",
          "Visible SubWindow Check End!!"},
         false},
        {{"SubWindow[Hwnd=NotNULL]", "Visible SubWindow Check Start!!", "Show SubWindow!!",
          "Visible SubWindow Check End!!"},
         true},
    };
    CQvResultSubWnd* pWindow = nullptr;
    for (const auto& press : presses) {
        SCOPED_TRACE(press.log.back());
        // Capturing starts just before the click and ends right after it, so the log holds the
        // lines of this press alone.
        testing::internal::CaptureStderr();
        QTest::mouseClick(m_dialog.Controls().pResult, Qt::LeftButton);
        EXPECT_EQ(PressLog(testing::internal::GetCapturedStderr()), press.log);
        ASSERT_NE(m_dialog.ResultWindow(), nullptr);
        // The first press sets the pointer; the later ones compare with it, so a window made anew
        // would be noticed.
        if (pWindow == nullptr)
            pWindow = m_dialog.ResultWindow();
        EXPECT_EQ(m_dialog.ResultWindow(), pWindow) << "made once, kept";
        EXPECT_EQ(pWindow->parentWidget(), &m_dialog);
        EXPECT_EQ(pWindow->isVisible(), press.bVisible);
        if (press.bVisible) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return QApplication::activeWindow() == &m_dialog; }, kWaitMs))
                << "the focus goes back to the dialog";
        }
    }
    // The three are a.txt, sub/b.txt and src/c.txt; the one folder is src.
    EXPECT_EQ(m_dialog.FileResults().GetCount(), 3);
    EXPECT_EQ(m_dialog.DirResults().GetCount(), 1);
    EXPECT_EQ(qvtest::ResultRows(*pWindow), FoundRows());
    EXPECT_EQ(pWindow->Document().GetWidth(), m_dialog.frameGeometry().width());
    EXPECT_EQ(pWindow->Document().GetHeight(), 400);
    EXPECT_EQ(pWindow->geometry().left(), m_dialog.frameGeometry().left());
    EXPECT_EQ(pWindow->width(), m_dialog.frameGeometry().width());
    EXPECT_EQ(pWindow->height(), 400);
}

TEST_F(CTrawlixDlgResultTest, TheWindowDocksBelowTheDialogAsItMovesAlsoWhileHidden) {
    CQvResultSubWnd& window = SearchAndOpen();
    const QPoint places[] = {{30, 20}, {120, 60}, {0, 0}};
    for (const QPoint& place : places) {
        SCOPED_TRACE(place.x());
        m_dialog.move(place);
        // Checked directly after the move with no waiting, so the docking has to happen within
        // move() itself.
        EXPECT_EQ(window.geometry(), DockedBelow());
    }
    m_dialog.Controls().pResult->click();
    ASSERT_FALSE(window.isVisible());
    // The window gets its new place only if the move is followed while hidden or made up for when
    // it is shown.
    m_dialog.move(70, 40);
    m_dialog.Controls().pResult->click();
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), DockedBelow());
}

TEST_F(CTrawlixDlgResultTest, ASearchRestsTheWindowThenRefillsItVisibleOrNot) {
    CQvResultSubWnd& window = SearchAndOpen();
    EXPECT_EQ(qvtest::ResultRows(window), FoundRows());

    struct Seen {
        bool bBusy = false;
        bool bButtonsEnabled = true;
        bool bControlsEnabled = true;
    } seen;
    // Counts the ".txt" files in the tree. The passes add new4.txt and new5.txt, so the searches
    // should find 4 and then 5 files, while src stays the only folder.
    int nFiles = 3;
    for (const bool bVisible : {true, false}) {
        SCOPED_TRACE(bVisible);
        m_tree.AddFile("src/new" + std::to_string(++nFiles) + ".txt");
        // The second pass hides the window first, because the refill must not depend on its being
        // visible.
        if (!bVisible)
            m_dialog.Controls().pResult->click();
        ASSERT_EQ(window.isVisible(), bVisible);
        // The defaults are the opposite of what is expected, so a timer that never fired fails the
        // checks instead of passing with the values of the earlier pass.
        seen = Seen{};
        // Runs in the first dispatch inside the run, while the window rests.
        QTimer::singleShot(0, [&] {
            seen.bBusy = window.IsBusy();
            seen.bButtonsEnabled = window.OperationButton(kDeleteButton)->isEnabled();
            seen.bControlsEnabled = m_dialog.ControlsContainer()->isEnabled();
        });
        m_dialog.Controls().pSearchStart->click();
        EXPECT_TRUE(seen.bBusy);
        EXPECT_FALSE(seen.bButtonsEnabled);
        EXPECT_FALSE(seen.bControlsEnabled);

        // The refill's line is replaced once the refill has ended.
        EXPECT_EQ(qvtest::StatusText(m_dialog, kLineNotify1), "The result list has been updated. ");
        EXPECT_EQ(qvtest::Status(m_dialog, kLineNotify1).color, QColor(184, 215, 163));
        EXPECT_EQ(m_dialog.FileResults().GetCount(), nFiles);
        EXPECT_EQ(qvtest::ResultRows(window), FoundRows());
        // These checks follow click() at once, so the window and the controls have to be usable
        // again before the search returns.
        EXPECT_FALSE(window.IsBusy());
        EXPECT_NE(window.cursor().shape(), Qt::WaitCursor);
        EXPECT_TRUE(window.OperationButton(kDeleteButton)->isEnabled());
        EXPECT_TRUE(m_dialog.ControlsContainer()->isEnabled());
        EXPECT_TRUE(m_dialog.Controls().pResult->isEnabled());
    }
}

TEST_F(CTrawlixDlgResultTest, ADeleteShowsItsProgressCompletionAndFinalCounts) {
    CQvResultSubWnd& window = SearchAndOpen();
    // Made after the search, so the recorders hold only what the delete writes.
    const StatusRecorder first(m_dialog, kLineNotify1);
    const StatusRecorder second(m_dialog, kLineNotify2);
    bool bControlsEnabledDuring = true;
    // Queued before the click, it fires when the delete first lets events through and so sees the
    // controls in the middle of the operation.
    QTimer::singleShot(0,
                       [&] { bControlsEnabledDuring = m_dialog.ControlsContainer()->isEnabled(); });
    // The answer has to be set before the click, because the question is asked inside it.
    m_boxes.Script(QvMsgAnswer::Yes);
    testing::internal::CaptureStderr();
    QTest::mouseClick(window.OperationButton(kDeleteButton), Qt::LeftButton);
    const std::string log = testing::internal::GetCapturedStderr();

    ASSERT_EQ(m_boxes.ShownBoxes().size(), 2u) << "the history question, then the delete's";
    // Index 0 is the history question from the search, so the delete's own question is at index 1.
    const QvMessageBoxRequest question = m_boxes.ShownBoxes()[1].request;
    EXPECT_EQ(question.strText.toStdString(), "Delete the 4 listed files and folders permanently?");
    EXPECT_EQ(question.eButtons, QvMsgButtons::YesNo);
    EXPECT_TRUE(question.bDefaultNo) << "a permanent delete defaults to No";
    EXPECT_EQ(question.pOwner, &window);
    EXPECT_FALSE(bControlsEnabledDuring);
    EXPECT_TRUE(m_dialog.ControlsContainer()->isEnabled());

    ASSERT_FALSE(first.Texts().empty());
    // The status line shows a blank after the event's text, hence the trailing space here and in
    // the other expected texts.
    EXPECT_EQ(first.Texts().front(), "Delete [0/4] Process ") << "the first row shows at once";
    EXPECT_EQ(first.Texts().back(), "Result Delete Complete! ");
    EXPECT_EQ(second.Texts().back(), " Succces:4, Failed:0 ") << "the final counts";
    const qvtest::StatusLook done = qvtest::Status(m_dialog, kLineNotify1);
    EXPECT_FALSE(done.bBold);
    EXPECT_EQ(done.color, QColor(184, 215, 163));
    EXPECT_EQ(qvtest::Status(m_dialog, kLineNotify2).color, QColor(255, 242, 0));
    // The row number counts from 0 but the successes include the row just done, so the first line
    // pairs "[0/4]" with "Succces:1" and the last "[3/4]" with "Succces:4".
    for (int nRow = 0; nRow < 4; ++nRow) {
        const std::string line =
            "]:onNotifyEvent:[szEventName:MSG, szParam1:Delete [" + std::to_string(nRow) +
            "/4] Process, szParam2: Succces:" + std::to_string(nRow + 1) + ", Failed:0]\n";
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    }
    // The completion event carries no second text. The log prints it as "(null)", and the counts
    // line keeps the numbers of the last row.
    EXPECT_NE(log.find("]:onNotifyEvent:[szEventName:MSG, szParam1:Result Delete Complete!, "
                       "szParam2:(null)]\n"),
              std::string::npos)
        << log;
    // The folder sub stays, now empty, because only its file was listed; src was listed itself and
    // is gone.
    EXPECT_EQ(m_tree.List(), (std::vector<std::string>{"notes.md", "sub/"}));
}

// The counts line always shows the operation just run: a delete of an empty list replaces the
// counts of the delete before it.
TEST_F(CTrawlixDlgResultTest, TheCountsLineShowsTheOperationJustRun) {
    CQvResultSubWnd& window = SearchAndOpen();
    m_boxes.Script(QvMsgAnswer::Yes);
    window.OperationButton(kDeleteButton)->click();
    EXPECT_EQ(qvtest::StatusText(m_dialog, kLineNotify2), " Succces:4, Failed:0 ");

    // A term that matches nothing empties the list, so the next delete has no row that could send
    // counts.
    qvtest::PrepareSearch(m_dialog, m_host, m_tree.Root(), {{"nothing-matches", 1}});
    m_dialog.Controls().pSearchStart->click();
    ASSERT_EQ(window.Rows().GetRowCount(), 0);
    window.OperationButton(kDeleteButton)->click();

    EXPECT_EQ(qvtest::StatusText(m_dialog, kLineNotify1), "Result Delete Complete! ");
    // With no row event to bring new numbers, the old "Succces:4" would stay here unless the
    // operation wrote its own zero counts.
    EXPECT_EQ(qvtest::StatusText(m_dialog, kLineNotify2), " Succces:0, Failed:0 ");
}

// While one large file copies, the first line says how far it is; the row's own event then
// takes the line back.
TEST_F(CTrawlixDlgResultTest, TheProgressOfALargeFileShowsOnTheFirstLine) {
    // Calls the notification directly, so no large file has to be copied. The text may appear with
    // a delay, hence the wait.
    m_dialog.onNotifyRowProgress(u"Copy [0/1] 4.0 MiB of 9.0 MiB");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return qvtest::StatusText(m_dialog, kLineNotify1) == "Copy [0/1] 4.0 MiB of 9.0 MiB ";
        },
        kWaitMs));
    m_dialog.onNotifyEvent(u"MSG", u"Copy [0/1] Process", u" Succces:1, Failed:0");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return qvtest::StatusText(m_dialog, kLineNotify1) == "Copy [0/1] Process "; },
        kWaitMs));
}

// An operation sends one event per row; the lines show the first at once, then at most one a
// frame, and the last ones when the loop lets events through.
TEST_F(CTrawlixDlgResultTest, RowEventsShowAtMostOnceAFrameAndTheLastAlways) {
    // Enough rows to tell a limited display from one that writes every event.
    constexpr int kRows = 20000;
    const StatusRecorder first(m_dialog, kLineNotify1);
    const StatusRecorder second(m_dialog, kLineNotify2);
    testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    for (int nRow = 0; nRow < kRows; ++nRow) {
        const std::u16string progress =
            u"Rename [" + qv::Utf8ToUtf16(std::to_string(nRow)) + u"/20000] Process";
        const std::u16string counts =
            u" Succces:" + qv::Utf8ToUtf16(std::to_string(nRow + 1)) + u", Failed:0";
        // Both strings end with this pass of the loop, while a text held back is shown later, so
        // the display cannot rely on these pointers.
        m_dialog.onNotifyEvent(u"MSG", progress.c_str(), counts.c_str());
    }
    const std::string last = "Rename [19999/20000] Process ";
    // The loop above lets no events through, so a last row that was held back appears only during
    // this wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.Texts().back() == last; }, kWaitMs));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const std::string log = testing::internal::GetCapturedStderr();

    // Shows lie a frame apart, less the millisecond the clock may round away.
    const auto nFrames =
        std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() / 15000;
    ASSERT_FALSE(first.Texts().empty());
    EXPECT_EQ(first.Texts().front(), "Rename [0/20000] Process ");
    // The extra one is the first text, which shows without waiting. After 300 ms there are 20
    // frames of 15 ms, so at most 21 texts are allowed.
    EXPECT_LE(static_cast<long>(first.Texts().size()), nFrames + 1);
    // A fixed limit of 2000 texts beside the one that grows with time, so a slow run cannot make
    // the check meaningless.
    EXPECT_LT(first.Texts().size(), static_cast<std::size_t>(kRows / 10));
    EXPECT_EQ(first.Texts().back(), last);
    EXPECT_EQ(second.Texts().back(), " Succces:20000, Failed:0 ");
    // A row from the middle, which the status line may well have skipped, must still be in the
    // log.
    EXPECT_NE(log.find("szParam1:Rename [12345/20000] Process, szParam2: Succces:12346, Failed:0]"),
              std::string::npos)
        << "every event is logged";

    // A row sooner than a frame after the last shown one waits; the completion right after it
    // shows at once with that row's counts, and the waiting row never covers it.
    m_dialog.onNotifyEvent(u"MSG", u"Rename [0/2] Process", u" Succces:1, Failed:0");
    // Follows the row before it almost at once, so it is the one likely to be held back when the
    // completion arrives.
    m_dialog.onNotifyEvent(u"MSG", u"Rename [1/2] Process", u" Succces:2, Failed:0");
    m_dialog.onNotifyEvent(u"MSG", u"Result Rename Complete!", nullptr);
    EXPECT_EQ(qvtest::StatusText(m_dialog, kLineNotify1), "Result Rename Complete! ");
    EXPECT_EQ(qvtest::StatusText(m_dialog, kLineNotify2), " Succces:2, Failed:0 ");
    // Waits 48 ms, three frames of 16 ms, so a held row that was still due would have overwritten
    // the completion by then.
    QTest::qWait(3 * 16);
    EXPECT_EQ(qvtest::StatusText(m_dialog, kLineNotify1), "Result Rename Complete! ");
}

TEST_F(CTrawlixDlgResultTest, ACloseDuringADeleteWaitsForItsEnd) {
    CQvResultSubWnd& window = SearchAndOpen();
    struct Seen {
        bool bRan = false;
        bool bOperationRunning = false;
        bool bStillOpen = false;
        bool bHeld = false;
    } seen;
    // Runs in the first dispatch inside the delete: a new search, the close box, then a
    // termination request.
    QTimer::singleShot(0, [&] {
        seen.bRan = true;
        seen.bOperationRunning = window.IsOperationRunning();
        // The controls are disabled during the delete, so this click reaches a disabled button and
        // should start nothing.
        QTest::mouseClick(m_dialog.Controls().pSearchStart, Qt::LeftButton);
        m_dialog.close();
        m_dialog.RequestClose();
        seen.bStillOpen = m_dialog.isVisible();
        seen.bHeld = m_dialog.IsCloseHeld();
    });
    m_boxes.Script(QvMsgAnswer::Yes);
    window.OperationButton(kDeleteButton)->click();
    // Without this check a timer that never ran would look the same as an operation that was not
    // running.
    ASSERT_TRUE(seen.bRan);
    EXPECT_TRUE(seen.bOperationRunning);
    EXPECT_TRUE(seen.bStillOpen);
    EXPECT_TRUE(seen.bHeld);
    EXPECT_EQ(m_tree.List(), (std::vector<std::string>{"notes.md", "sub/"})) << "every row done";
    // The three results are still those of the first search; another run in the middle of the
    // delete would have replaced them.
    EXPECT_EQ(m_dialog.FileResults().GetCount(), 3) << "no search ran meanwhile";
    // Still only the history and delete questions, so neither close request asked anything of its
    // own.
    EXPECT_EQ(m_boxes.ShownBoxes().size(), 2u);
    EXPECT_EQ(qvtest::StatusText(m_dialog, kLineNotify1), "Result Delete Complete! ");
    // The held close is carried out after the delete, possibly in a later turn of the event loop,
    // so it is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_dialog.isVisible(); }, kWaitMs));
    // The last position is written when the dialog closes, so finding it shows that the delayed
    // close also saved.
    EXPECT_NE(g_home.ReadUserEnv().find("applastpos"), std::string::npos);
}

TEST_F(CTrawlixDlgResultTest, ACloseDuringTheDeleteQuestionWaitsForTheAnswerAndTheDelete) {
    // The search comes first, while the scripted service can still answer its history question;
    // the real box is needed only for the delete.
    CQvResultSubWnd& window = SearchAndOpen();
    // The real box this time, answered once it is up.
    QvMessageBox::GetInstance()->SetService(nullptr);
    struct Seen {
        bool bAsked = false;
        bool bDefaultIsNo = false;
        bool bStillOpen = false;
    } seen;
    // Polls instead of firing once, because the box comes up at some point inside the click below,
    // and until then a tick finds nothing and returns.
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (pBox == nullptr)
            return;
        // Stopped before processEvents() below, which could otherwise fire the timer again and
        // enter this handler a second time.
        answer.stop();
        seen.bAsked = true;
        seen.bDefaultIsNo = pBox->defaultButton() == pBox->button(QMessageBox::No);
        m_dialog.RequestClose();
        // Lets a queued close take effect while the question is still open, so that bStillOpen is
        // a real test.
        QCoreApplication::processEvents();
        seen.bStillOpen = m_dialog.isVisible();
        pBox->button(QMessageBox::Yes)->click();
    });
    answer.start();
    window.OperationButton(kDeleteButton)->click();
    // Ends the polling in case no box ever appeared, so the handler cannot act on a later one.
    answer.stop();
    ASSERT_TRUE(seen.bAsked);
    EXPECT_TRUE(seen.bDefaultIsNo);
    EXPECT_TRUE(seen.bStillOpen);
    EXPECT_EQ(m_tree.List(), (std::vector<std::string>{"notes.md", "sub/"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_dialog.isVisible(); }, kWaitMs));
}

}  // namespace
