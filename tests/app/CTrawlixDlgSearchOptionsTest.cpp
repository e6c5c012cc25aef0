// The main dialog's choices beyond the template's: Match Case, Stay on This File System and
// Follow Links, the "Name Pattern" and "Exclude Folder" rows; how a run takes them, and how the
// search history stores and loads them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <set>
#include <string>
#include <vector>

#include "app/CTrawlixDlgDlg.h"
#include "app/QvAppTestHome.h"
#include "app/QvDialogDriver.h"
#include "app/QvDialogProbe.h"
#include "controls/QvScriptedMessageBox.h"
#include "controls/QvScriptedUiHost.h"
#include "jsonstore/QvJsonText.h"
#include "search/CQvFileMng.h"
#include "support/TempTree.h"

using namespace qv::app;

namespace {

constexpr int kName = 0;
constexpr int kExt = 1;
constexpr int kFolder = 2;
constexpr int kPattern = 3;
constexpr int kExclude = 4;

std::vector<std::string> Relative(const QvStringArray& list, const std::string& root) {
    std::vector<std::string> out;
    for (const QvString& path : list)
        out.push_back(path.ToUtf8String().substr(root.size() + 1));
    std::sort(out.begin(), out.end());
    return out;
}

std::set<std::string> Members(const Json::Value& entry) {
    const std::vector<std::string> names = entry.getMemberNames();
    return {names.begin(), names.end()};
}

class CTrawlixDlgSearchOptionsTest : public testing::Test {
protected:
    void SetUp() override {
        qvtest::QvAppTestHome::Get().ResetUser();
        for (const char* szFile :
             {"t/Notes.TXT", "t/a.txt", "t/node_modules/m.txt", "t/src/b.txt", "outside/o.txt"})
            m_tree.AddFile(szFile);
        m_tree.AddLink("t/linked", m_tree.Path("outside"));
    }

    void Prepare(CTrawlixDlgDlg& dialog, std::initializer_list<std::pair<const char*, int>> rows) {
        qvtest::PrepareSearch(dialog, m_host, m_tree.Path("t"), rows);
    }
    void Run(CTrawlixDlgDlg& dialog, QvMsgAnswer eStore = QvMsgAnswer::No) {
        m_boxes.Script(eStore);
        QTest::mouseClick(dialog.Controls().pSearchStart, Qt::LeftButton);
    }
    std::vector<std::string> Files(const CTrawlixDlgDlg& dialog) const {
        return Relative(dialog.FileResults(), m_tree.Path("t"));
    }
    std::vector<std::string> Folders(const CTrawlixDlgDlg& dialog) const {
        return Relative(dialog.DirResults(), m_tree.Path("t"));
    }
    // The user copy the close sequence wrote.
    Json::Value SavedHistory() const {
        Json::Value root;
        EXPECT_TRUE(qv::ParseJson(qvtest::QvAppTestHome::Get().ReadUserEnv(), root));
        return root["historysearch"];
    }

    qvtest::QvScriptedUiHost m_host;
    qvtest::QvScriptedMessageBox m_boxes;
    qvtest::TempTree m_tree;
};

TEST_F(CTrawlixDlgSearchOptionsTest, EachChoiceShapesTheRunAndThePlainSearchComesBackAfterIt) {
    CTrawlixDlgDlg dialog;
    const TrawlixDlgControls& c = dialog.Controls();
    Prepare(dialog, {{"TXT", kExt}, {"node_modules", kExclude}, {"*.t?t", kPattern}});
    QTest::mouseClick(c.pMatchCase, Qt::LeftButton);
    Run(dialog);
    // Every .txt file without regard to case, once for the extension and once for the pattern,
    // none below node_modules.
    EXPECT_EQ(Files(dialog),
              (std::vector<std::string>{"Notes.TXT", "Notes.TXT", "a.txt", "a.txt", "linked/o.txt",
                                        "linked/o.txt", "src/b.txt", "src/b.txt"}));

    Prepare(dialog, {{"linked", kFolder}, {"txt", kExt}});
    QTest::mouseClick(c.pFollowLinks, Qt::LeftButton);
    Run(dialog);
    EXPECT_EQ(Files(dialog),
              (std::vector<std::string>{"a.txt", "node_modules/m.txt", "src/b.txt"}));
    EXPECT_EQ(Folders(dialog), (std::vector<std::string>{"linked"}));

    // A run with the choices as New Search sets them is the plain search again, whatever the
    // run before asked of the engine they share.
    Prepare(dialog, {{"txt", kExt}});
    Run(dialog);
    EXPECT_TRUE(CQvFileMng::GetInstance()->GetSearchOptions().IsDefault());
    EXPECT_EQ(Files(dialog), (std::vector<std::string>{"a.txt", "linked/o.txt",
                                                       "node_modules/m.txt", "src/b.txt"}));
}

TEST_F(CTrawlixDlgSearchOptionsTest, OnlyExcludedFoldersAreNoCriteria) {
    CTrawlixDlgDlg dialog;
    Prepare(dialog, {{"node_modules", kExclude}});
    Run(dialog);
    EXPECT_EQ(qvtest::StatusText(dialog, kIdStatusFirst + 1), "There are no search criteria!! ");
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
}

TEST_F(CTrawlixDlgSearchOptionsTest, APatternThatCanMatchNothingIsRefusedAndLeftToMend) {
    CTrawlixDlgDlg dialog;
    Prepare(dialog, {{"report\\", kPattern}});
    ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(m_boxes.ShownBoxes()[0].request.strText.toStdString(),
              "This name pattern can match no name.");
    EXPECT_TRUE(qvtest::FilterRows(dialog).empty());
    EXPECT_EQ(dialog.Controls().pFilterText->text().toStdString(), "report\\");
    // The same text is a name filter like any other.
    dialog.Controls().pFilterType->setCurrentIndex(kName);
    QTest::mouseClick(dialog.Controls().pAdd, Qt::LeftButton);
    EXPECT_EQ(qvtest::FilterRows(dialog), (std::vector<std::string>{"report\\|File|0"}));
}

// A search with the choices untouched is stored with the members it always had, so that the
// file is what it was; the others add members for what differs, and load back as they were.
TEST_F(CTrawlixDlgSearchOptionsTest, TheHistoryStoresChoicesOnlyWhereNotTheDefaultAndLoadsThem) {
    {
        CTrawlixDlgDlg dialog;
        const TrawlixDlgControls& c = dialog.Controls();
        Prepare(dialog, {{"txt", kExt}, {"src", kFolder}});
        Run(dialog, QvMsgAnswer::Yes);
        Prepare(dialog, {{"a", kName}, {"*.md", kPattern}, {"node_modules", kExclude}});
        QTest::mouseClick(c.pMatchCase, Qt::LeftButton);
        QTest::mouseClick(c.pOneFileSystem, Qt::LeftButton);
        QTest::mouseClick(c.pFollowLinks, Qt::LeftButton);
        Run(dialog, QvMsgAnswer::Yes);
        QTest::mouseClick(c.pExit, Qt::LeftButton);
    }
    const Json::Value history = SavedHistory();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(Members(history[0]), (std::set<std::string>{"name", "path", "includesub",
                                                          "filterfileext", "filterdirname"}));
    EXPECT_EQ(
        Members(history[1]),
        (std::set<std::string>{"name", "path", "includesub", "filterfilename", "filternamepattern",
                               "filterexcludedir", "matchcase", "onefilesystem", "followlinks"}));
    EXPECT_EQ(history[1]["matchcase"], Json::Value(false));
    EXPECT_EQ(history[1]["onefilesystem"], Json::Value(true));
    EXPECT_EQ(history[1]["followlinks"], Json::Value(false));

    CTrawlixDlgDlg again;
    const TrawlixDlgControls& c = again.Controls();
    emit c.pHistory->activated(2);
    EXPECT_EQ(qvtest::FilterRows(again),
              (std::vector<std::string>{"a|File|0", "*.md|Pattern|3", "node_modules|Exclude|4"}));
    EXPECT_FALSE(c.pMatchCase->isChecked());
    EXPECT_TRUE(c.pOneFileSystem->isChecked());
    EXPECT_FALSE(c.pFollowLinks->isChecked());
    EXPECT_FALSE(again.HistoryFlags().IsHistoryChanged());
    emit c.pHistory->activated(1);
    EXPECT_TRUE(c.pMatchCase->isChecked());
    EXPECT_FALSE(c.pOneFileSystem->isChecked());
    EXPECT_TRUE(c.pFollowLinks->isChecked());
    // Each of them counts as a change of the loaded search.
    for (QCheckBox* pBox : {c.pMatchCase, c.pOneFileSystem, c.pFollowLinks}) {
        SCOPED_TRACE(pBox->text().toStdString());
        emit c.pHistory->activated(1);
        ASSERT_FALSE(again.HistoryFlags().IsHistoryChanged());
        QTest::mouseClick(pBox, Qt::LeftButton);
        EXPECT_TRUE(again.HistoryFlags().IsHistoryChanged());
        m_boxes.Script(QvMsgAnswer::Yes);
        QTest::mouseClick(c.pSearchStart, Qt::LeftButton);
        EXPECT_EQ(m_boxes.ShownBoxes().back().request.strText.toStdString(),
                  "Search history has changed. Do you want to save?");
    }
    again.close();
}

}  // namespace
