// The log lines of a search run: the two input errors, a count after every hit, then every
// result in the order of its list.
#include <gtest/gtest.h>

#include <QPushButton>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CTrawlixDlgDlg.h"
#include "app/QvAppTestHome.h"
#include "app/QvDialogDriver.h"
#include "controls/QvScriptedMessageBox.h"
#include "controls/QvScriptedUiHost.h"
#include "support/TempTree.h"

namespace {

// The log manager reads its switch once, when it is first used; the home is read once too.
const bool g_bLogOn = ::setenv("QVTRAWLIX_LOG", "1", 1) == 0;
// Globals in one source file are initialized in the order they are defined, so the log switch is
// in the environment before this line first touches the home. Swapping the two would let the home
// be set up while the switch is still unset.
qvtest::QvAppTestHome& g_home = qvtest::QvAppTestHome::Get();

// The texts of the run's own lines, in order, cut from everything logged meanwhile.
std::vector<std::string> RunLines(const std::string& log) {
    // A logged line is kept when its text begins with one of these; whatever else the program logs
    // during the run is dropped.
    static const char* const kStarts[] = {"The path is empty!!", "There are no search criteria!!",
                                          "Find:[", "File [", "Folder ["};
    std::vector<std::string> lines;
    std::size_t at = 0;
    // The text of a log line starts right after "]:", so the search position moves past that
    // marker and the next round looks for the following one.
    while ((at = log.find("]:", at)) != std::string::npos) {
        at += 2;
        // Without a closing newline, find gives npos and the count stays far larger than the text,
        // so substr simply cuts to the end of the log.
        const std::string line = log.substr(at, log.find('\n', at) - at);
        for (const char* szStart : kStarts) {
            // rfind with position 0 can match only at the very start, which makes it a prefix
            // test: "File [0000] /x" passes, "Open File [" does not.
            if (line.rfind(szStart, 0) == 0)
                lines.push_back(line);
        }
    }
    return lines;
}

// The run takes place inside click(), so the capture opened before it holds the whole log by the
// time click() returns.
std::vector<std::string> LoggedWhileClicking(QPushButton* pButton) {
    testing::internal::CaptureStderr();
    pButton->click();
    return RunLines(testing::internal::GetCapturedStderr());
}

class CTrawlixDlgSearchLogTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, where a missing log would
        // otherwise look like missing lines.
        ASSERT_TRUE(g_bLogOn);
        g_home.ResetUser();
        m_tree.AddFile("a.txt");
        m_tree.AddFile("notes.md");
        m_tree.AddFile("sub/b.txt");
        m_tree.AddFolder("src");
    }

    qvtest::QvScriptedUiHost m_host;
    qvtest::QvScriptedMessageBox m_boxes;
    qvtest::TempTree m_tree;
};

TEST_F(CTrawlixDlgSearchLogTest, EachInputErrorIsLogged) {
    CTrawlixDlgDlg dialog;
    dialog.Controls().pNewSearch->click();
    EXPECT_EQ(LoggedWhileClicking(dialog.Controls().pSearchStart),
              std::vector<std::string>{"The path is empty!!"});
    // Now a folder is set but no filter row, so the run gets past the path check and ends at the
    // next one.
    qvtest::PrepareSearch(dialog, m_host, m_tree.Root(), {});
    EXPECT_EQ(LoggedWhileClicking(dialog.Controls().pSearchStart),
              std::vector<std::string>{"There are no search criteria!!"});
}

TEST_F(CTrawlixDlgSearchLogTest, ARunLogsEachCountThenEveryResult) {
    CTrawlixDlgDlg dialog;
    qvtest::PrepareSearch(dialog, m_host, m_tree.Root(), {{"txt", 1}, {"src", 2}});
    m_boxes.Script(QvMsgAnswer::No);
    const std::vector<std::string> lines = LoggedWhileClicking(dialog.Controls().pSearchStart);

    ASSERT_EQ(dialog.FileResults().GetCount(), 2);
    ASSERT_EQ(dialog.DirResults().GetCount(), 1);
    // Fatal on purpose: the iterators at begin() + 3 below are valid only if the lines are there.
    ASSERT_EQ(lines.size(), 6u) << "three counts and three results";
    std::vector<std::string> counts(lines.begin(), lines.begin() + 3);
    // The folder comes where the walk meets it; the counts only ever grow by one.
    std::vector<std::string> expected;
    int nFiles = 0;
    int nFolders = 0;
    for (const std::string& line : counts) {
        // A line is taken as a folder hit if it equals the previous counts with one more folder,
        // otherwise as a file hit. For the order file, folder, file the counts go 1/0, 1/1, 2/1. A
        // line that fits neither is counted as a file and then differs from the expected text, so
        // the comparison below fails.
        const bool bFolder = line == "Find:[File:" + std::to_string(nFiles) +
                                         ", Directory:" + std::to_string(nFolders + 1) + "]";
        (bFolder ? nFolders : nFiles) += 1;
        expected.push_back("Find:[File:" + std::to_string(nFiles) +
                           ", Directory:" + std::to_string(nFolders) + "]");
    }
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(nFiles, 2);
    EXPECT_EQ(nFolders, 1);
    const std::vector<std::string> results(lines.begin() + 3, lines.end());
    // The index is the position in the list, padded to four digits, and starts again at 0000 for
    // the folders.
    EXPECT_EQ(results, (std::vector<std::string>{
                           "File [0000] " + dialog.FileResults().GetAt(0).ToUtf8String(),
                           "File [0001] " + dialog.FileResults().GetAt(1).ToUtf8String(),
                           "Folder [0000] " + dialog.DirResults().GetAt(0).ToUtf8String()}));
    EXPECT_EQ(dialog.DirResults().GetAt(0).ToUtf8String(), m_tree.Path("src"));
}

}  // namespace
