/*
 * Renames result rows by JSON rules and checks what happens on disk, in a temporary tree. A test
 * adds files, fills m_rows with their paths, files ahead of folders, and hands rule text to
 * Rename, which parses it and runs RenameResults over the rows. The effect is then read from
 * several sides: the progress events and counts the delegate received, the names and contents left
 * in the tree, and the path and outcome text kept with a row.
 */
#include "result/QvResultRename.h"

#include <gtest/gtest.h>

#include "jsonstore/QvJsonText.h"
#include "result/ResultOpsFixture.h"

namespace {

using qvtest::Progress;
using qvtest::ResultEvent;

class QvResultRenameTest : public qvtest::ResultOpsTest {
protected:
    void Rename(const std::string& rules) {
        Json::Value document;
        // A fatal assertion leaves this helper only, not the test that called it. Rules that do
        // not parse are reported here, and the calling test then goes on without a rename having
        // run.
        ASSERT_TRUE(qv::ParseJson(rules, document));
        qv::result::RenameResults(Run(), document);
    }
};

TEST_F(QvResultRenameTest, RenamesFilesAndFoldersByTheirRuleSets) {
    m_tree.AddFile("a/photo.jpg", "p");
    m_tree.AddFile("a/v1.2/inside.txt", "i");
    qvtest::FillRows(m_rows, {P("a/photo.jpg")}, {P("a/v1.2")});

    // The dot rule belongs to folders, so "v1.2" becomes "v1_2" while "photo.jpg" keeps its dot.
    // The folder's dot counts as part of its name, not as the start of an extension.
    Rename(R"({"file":{"preadd":"2020_"},"folder":{"change":[{".":"_"}]}})");

    // The number in brackets is the row's index from 0, but the counts already include that row:
    // row 0 of 2 reports one success.
    EXPECT_EQ(m_delegate.events,
              (std::vector<ResultEvent>{Progress("Rename [0/2] Process", " Succces:1, Failed:0"),
                                        Progress("Rename [1/2] Process", " Succces:2, Failed:0")}));
    EXPECT_EQ(m_tree.List(),
              (std::vector<std::string>{"a/", "a/2020_photo.jpg", "a/v1_2/", "a/v1_2/inside.txt"}));
}

TEST_F(QvResultRenameTest, ARenameNeverReplacesWhatIsThere) {
    m_tree.AddFile("a/x.txt", "x");
    m_tree.AddFile("a/y.txt", "y");
    m_tree.AddFile("a/dx/f", "1");
    m_tree.AddFile("a/dy/g", "2");
    qvtest::FillRows(m_rows, {P("a/x.txt")}, {P("a/dx")});

    // Both new names, "y.txt" and "dy", are taken. A plain POSIX rename() would silently replace
    // the file y.txt, so the contents of both sides are compared below, not just the names.
    Rename(R"({"file":{"change":[{"x":"y"}]},"folder":{"change":[{"x":"y"}]}})");

    EXPECT_EQ(m_delegate.events.back(), Progress("Rename [1/2] Process", " Succces:0, Failed:2"));
    EXPECT_EQ(m_tree.Read("a/x.txt"), "x");
    EXPECT_EQ(m_tree.Read("a/y.txt"), "y");
    EXPECT_EQ(m_tree.Read("a/dx/f"), "1");
    EXPECT_EQ(m_tree.Read("a/dy/g"), "2");
}

TEST_F(QvResultRenameTest, ANameTheRulesKeepIsASuccessWhileTheEntryExists) {
    m_tree.AddFile("a/same.txt", "s");
    // The name ends in a dot with nothing after it. Taking it apart and joining it again has to
    // give the dot back, or an unchanged name would turn into "dot".
    m_tree.AddFile("a/dot.", "d");
    qvtest::FillRows(m_rows, {P("a/same.txt"), P("a/dot."), P("a/gone.txt")});

    // No name contains "zzz", so each new name equals the old one. The entry found at the target
    // is then the row itself and must not count as a clash, while gone.txt fails although its name
    // does not change either.
    Rename(R"({"file":{"change":[{"zzz":"y"}]}})");

    EXPECT_EQ(m_delegate.events,
              (std::vector<ResultEvent>{Progress("Rename [0/3] Process", " Succces:1, Failed:0"),
                                        Progress("Rename [1/3] Process", " Succces:2, Failed:0"),
                                        Progress("Rename [2/3] Process", " Succces:2, Failed:1")}));
    EXPECT_EQ(m_tree.List(), (std::vector<std::string>{"a/", "a/dot.", "a/same.txt"}));
}

TEST_F(QvResultRenameTest, AnEmptiedBaseFailsTheRowWithoutAnEvent) {
    m_tree.AddFile("a/abc.txt");
    m_tree.AddFile("a/keep.txt");
    qvtest::FillRows(m_rows, {P("a/abc.txt"), P("a/keep.txt")});

    // A base of two blanks counts as empty, so row 0 fails. It sends no event of its own; its
    // failure first shows in the counts of row 1, which read one success and one failure.
    Rename(R"({"file":{"change":[{"abc":"  "}]}})");

    EXPECT_EQ(m_delegate.events,
              (std::vector<ResultEvent>{Progress("Rename [1/2] Process", " Succces:1, Failed:1")}));
    EXPECT_EQ(m_tree.List(), (std::vector<std::string>{"a/", "a/abc.txt", "a/keep.txt"}));
}

TEST_F(QvResultRenameTest, ANewNameNeverLeavesTheFolder) {
    m_tree.AddFile("a/x.txt", "x");
    m_tree.AddFolder("a/sub");
    qvtest::FillRows(m_rows, {P("a/x.txt")});

    // The folder a/sub exists, so a rename to "a/sub/x.txt" would work on disk and move the file.
    // The slash in the new name has to be refused before that.
    Rename(R"({"file":{"change":[{"x":"sub/x"}]}})");
    // Here the base becomes ".." and the extension is emptied, which tries the dot names that
    // stand for folders instead of a slash.
    Rename(R"({"file":{"change":[{"x":".."}],"extchange":[{"txt":""}]}})");

    EXPECT_EQ(m_delegate.events,
              (std::vector<ResultEvent>{Progress("Rename [0/1] Process", " Succces:0, Failed:1"),
                                        Progress("Rename [0/1] Process", " Succces:0, Failed:1")}));
    EXPECT_EQ(m_tree.List(), (std::vector<std::string>{"a/", "a/sub/", "a/x.txt"}));
}

// The rows follow their renamed entries, so a second rename works on the new names.
TEST_F(QvResultRenameTest, RenamedRowsShowTheirNewNamesForTheNextRename) {
    m_tree.AddFile("a/one.txt");
    m_tree.AddFile("a/two.txt");
    qvtest::FillRows(m_rows, {P("a/one.txt"), P("a/two.txt"), P("a/gone.txt")});

    Rename(R"({"file":{"extchange":[{"txt":"log"}]}})");
    EXPECT_EQ(qvtest::RowOutcomes(m_rows),
              (std::vector<std::string>{P("a/one.log") + "|Renamed to one.log",
                                        P("a/two.log") + "|Renamed to two.log",
                                        P("a/gone.txt") + "|Failed: No such file or directory"}));
    // The addition goes between base and extension: "one.log" becomes "one_2.log". If the rows
    // still held the .txt paths, the first two would fail here as gone.txt does.
    Rename(R"({"file":{"postadd":"_2"}})");

    EXPECT_EQ(m_delegate.events.back(), Progress("Rename [2/3] Process", " Succces:2, Failed:1"));
    EXPECT_EQ(m_tree.List(), (std::vector<std::string>{"a/", "a/one_2.log", "a/two_2.log"}));
}

// A search for a folder name lists a folder and folders inside it; renaming the outer one
// takes the rows below it along, and each is then renamed by the rules where it is now.
TEST_F(QvResultRenameTest, RowsBelowARenamedFolderFollowIt) {
    m_tree.AddFile("a/x1/x2/x3/f.txt", "f");
    qvtest::FillRows(m_rows, {}, {P("a/x1"), P("a/x1/x2"), P("a/x1/x2/x3")});

    // Row 0 turns a/x1 into a/new_x1, so row 1 must now point to a/new_x1/x2 before its own turn,
    // and row 2 to a/new_x1/new_x2/x3 after that. With the old paths, rows 1 and 2 would not be
    // found.
    Rename(R"({"folder":{"preadd":"new_"}})");

    EXPECT_EQ(m_delegate.events.back(), Progress("Rename [2/3] Process", " Succces:3, Failed:0"));
    EXPECT_EQ(m_tree.Read("a/new_x1/new_x2/new_x3/f.txt"), "f");
    EXPECT_EQ(qvtest::RowOutcomes(m_rows), (std::vector<std::string>{
                                               P("a/new_x1") + "|Renamed to new_x1",
                                               P("a/new_x1/new_x2") + "|Renamed to new_x2",
                                               P("a/new_x1/new_x2/new_x3") + "|Renamed to new_x3",
                                           }));
}

// A rule holding U+0000 would cut the name at the NUL: "x.txt" would become "k".
TEST_F(QvResultRenameTest, ANewNameHoldingANulFailsItsRow) {
    m_tree.AddFile("a/x.txt", "x");
    qvtest::FillRows(m_rows, {P("a/x.txt")});

    // The raw string passes the escape on as written, so it is the JSON parser that turns it into
    // a real NUL inside the rule.
    Rename(R"({"file":{"change":[{"x":"k\u0000z"}]}})");

    EXPECT_EQ(m_delegate.events.back(), Progress("Rename [0/1] Process", " Succces:0, Failed:1"));
    EXPECT_EQ(
        qvtest::RowOutcomes(m_rows),
        std::vector<std::string>{P("a/x.txt") + "|Failed: the new name holds a NUL character"});
    EXPECT_EQ(m_tree.List(), (std::vector<std::string>{"a/", "a/x.txt"}));
}

// Every row fails silently: the counts line still says so.
TEST_F(QvResultRenameTest, ARenameWhereEveryRowFailsStillReportsItsCounts) {
    m_tree.AddFile("a/abc.txt");
    qvtest::FillRows(m_rows, {P("a/abc.txt")});
    // With a single row there is no later event that could carry the failure, which leaves the
    // results line as the place where the counts appear.
    Rename(R"({"file":{"change":[{"abc":""}]}})");
    EXPECT_TRUE(m_delegate.events.empty());
    EXPECT_EQ(m_delegate.results, std::vector<std::string>{" Succces:0, Failed:1"});
    EXPECT_EQ(qvtest::Utf8(m_rows.OutcomeText(0).View()), "Failed: the rules leave the name empty");
}

TEST_F(QvResultRenameTest, NamesThatAreNotUtf8KeepTheirBytes) {
    // The byte E9 followed by a dot is not valid UTF-8. A trip through a lossy text conversion
    // would change it, and the file would no longer be found under its name.
    m_tree.AddFile("a/caf\xE9.txt", "x");
    qvtest::FillRows(m_rows, {P("a/caf\xE9.txt")});

    Rename(R"({"file":{"preadd":"new_"}})");

    EXPECT_EQ(m_tree.List(), (std::vector<std::string>{"a/", "a/new_caf\xE9.txt"}));
}

TEST_F(QvResultRenameTest, AStopEndsTheRunAfterTheRowInHand) {
    m_tree.AddFile("a/one.txt");
    m_tree.AddFile("a/two.txt");
    qvtest::FillRows(m_rows, {P("a/one.txt"), P("a/two.txt")});
    // The stop is set from inside the first event, when one.txt has already been renamed. That row
    // stays done, and two.txt is not begun.
    m_delegate.onEvent = [this](const ResultEvent&) { m_stop.Set(); };

    Rename(R"({"file":{"preadd":"x"}})");

    EXPECT_EQ(m_delegate.events.size(), 1u);
    EXPECT_EQ(m_tree.List(), (std::vector<std::string>{"a/", "a/two.txt", "a/xone.txt"}));
}

}  // namespace
