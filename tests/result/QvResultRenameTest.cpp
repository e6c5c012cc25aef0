#include "result/QvResultRename.h"

#include <gtest/gtest.h>

#include "jsonstore/QvJsonText.h"
#include "result/ResultTestSupport.h"

namespace {

using qvtest::Progress;
using qvtest::ResultEvent;

class QvResultRenameTest : public testing::Test {
protected:
    void Rename(const std::string& rules) {
        Json::Value document;
        ASSERT_TRUE(qv::ParseJson(rules, document));
        qv::result::RenameResults(QvResultRun{m_rows, &m_delegate, &m_stop}, document);
    }
    std::string P(const std::string& relative) const { return m_tree.Path(relative); }

    qvtest::TempTree m_tree;
    QvResultRowList m_rows;
    qvtest::RecordingResultDelegate m_delegate;
    QvEvent m_stop;
};

TEST_F(QvResultRenameTest, RenamesFilesAndFoldersByTheirRuleSets) {
    m_tree.AddFile("a/photo.jpg", "p");
    m_tree.AddFile("a/v1.2/inside.txt", "i");
    qvtest::FillRows(m_rows, {P("a/photo.jpg")}, {P("a/v1.2")});

    Rename(R"({"file":{"preadd":"2020_"},"folder":{"change":[{".":"_"}]}})");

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

    Rename(R"({"file":{"change":[{"x":"y"}]},"folder":{"change":[{"x":"y"}]}})");

    EXPECT_EQ(m_delegate.events.back(), Progress("Rename [1/2] Process", " Succces:0, Failed:2"));
    EXPECT_EQ(m_tree.Read("a/x.txt"), "x");
    EXPECT_EQ(m_tree.Read("a/y.txt"), "y");
    EXPECT_EQ(m_tree.Read("a/dx/f"), "1");
    EXPECT_EQ(m_tree.Read("a/dy/g"), "2");
}

TEST_F(QvResultRenameTest, ANameTheRulesKeepIsASuccessWhileTheEntryExists) {
    m_tree.AddFile("a/same.txt", "s");
    m_tree.AddFile("a/dot.", "d");
    qvtest::FillRows(m_rows, {P("a/same.txt"), P("a/dot."), P("a/gone.txt")});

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

    Rename(R"({"file":{"change":[{"abc":"  "}]}})");

    EXPECT_EQ(m_delegate.events,
              (std::vector<ResultEvent>{Progress("Rename [1/2] Process", " Succces:1, Failed:1")}));
    EXPECT_EQ(m_tree.List(), (std::vector<std::string>{"a/", "a/abc.txt", "a/keep.txt"}));
}

TEST_F(QvResultRenameTest, ANewNameNeverLeavesTheFolder) {
    m_tree.AddFile("a/x.txt", "x");
    m_tree.AddFolder("a/sub");
    qvtest::FillRows(m_rows, {P("a/x.txt")});

    Rename(R"({"file":{"change":[{"x":"sub/x"}]}})");
    Rename(R"({"file":{"change":[{"x":".."}],"extchange":[{"txt":""}]}})");

    EXPECT_EQ(m_delegate.events,
              (std::vector<ResultEvent>{Progress("Rename [0/1] Process", " Succces:0, Failed:1"),
                                        Progress("Rename [0/1] Process", " Succces:0, Failed:1")}));
    EXPECT_EQ(m_tree.List(), (std::vector<std::string>{"a/", "a/sub/", "a/x.txt"}));
}

TEST_F(QvResultRenameTest, RenamingAgainWithTheOldRowsFailsEveryRenamedRow) {
    m_tree.AddFile("a/one.txt");
    m_tree.AddFile("a/two.txt");
    qvtest::FillRows(m_rows, {P("a/one.txt"), P("a/two.txt")});

    Rename(R"({"file":{"extchange":[{"txt":"log"}]}})");
    Rename(R"({"file":{"extchange":[{"txt":"log"}]}})");

    EXPECT_EQ(m_delegate.events.back(), Progress("Rename [1/2] Process", " Succces:0, Failed:2"));
    EXPECT_EQ(m_tree.List(), (std::vector<std::string>{"a/", "a/one.log", "a/two.log"}));
}

TEST_F(QvResultRenameTest, NamesThatAreNotUtf8KeepTheirBytes) {
    m_tree.AddFile("a/caf\xE9.txt", "x");
    qvtest::FillRows(m_rows, {P("a/caf\xE9.txt")});

    Rename(R"({"file":{"preadd":"new_"}})");

    EXPECT_EQ(m_tree.List(), (std::vector<std::string>{"a/", "a/new_caf\xE9.txt"}));
}

TEST_F(QvResultRenameTest, AStopEndsTheRunAfterTheRowInHand) {
    m_tree.AddFile("a/one.txt");
    m_tree.AddFile("a/two.txt");
    qvtest::FillRows(m_rows, {P("a/one.txt"), P("a/two.txt")});
    m_delegate.onEvent = [this](const ResultEvent&) { m_stop.Set(); };

    Rename(R"({"file":{"preadd":"x"}})");

    EXPECT_EQ(m_delegate.events.size(), 1u);
    EXPECT_EQ(m_tree.List(), (std::vector<std::string>{"a/", "a/two.txt", "a/xone.txt"}));
}

}  // namespace
