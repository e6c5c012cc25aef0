#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <string>

#include "foundation/QvEvent.h"
#include "search/CQvFileMng.h"
#include "support/RecordingUiHost.h"
#include "support/TempTree.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

QvString Native(const std::string& text) {
    return QvString(text.c_str(), static_cast<int>(text.size()));
}

void MakeSample(qvtest::TempTree& tree, const std::string& at) {
    tree.AddFile(at + "/a.txt", "alpha");
    tree.AddFile(at + "/.hidden", "h");
    tree.AddFile(at + "/sub/b.txt", "beta");
}

TEST(CQvFileMngCopyTreeTest, CopiesEverythingButDotNames) {
    qvtest::TempTree tree;
    MakeSample(tree, "src");
    CQvFileMng mng;
    EXPECT_TRUE(
        mng.CopyTree(Native(tree.Path("src")), Native(tree.Path("out/deep/copy")), nullptr));
    EXPECT_EQ(tree.Read("out/deep/copy/a.txt"), "alpha");
    EXPECT_EQ(tree.Read("out/deep/copy/sub/b.txt"), "beta");
    EXPECT_FALSE(tree.Exists("out/deep/copy/.hidden"));
    EXPECT_TRUE(tree.Exists("src/.hidden"));
}

TEST(CQvFileMngCopyTreeTest, OverwritesExistingFilesAndKeepsOthers) {
    qvtest::TempTree tree;
    MakeSample(tree, "src");
    tree.AddFile("dst/a.txt", "old and longer content");
    tree.AddFile("dst/mine.txt", "mine");
    CQvFileMng mng;
    EXPECT_TRUE(mng.CopyTree(Native(tree.Path("src")), Native(tree.Path("dst")), nullptr));
    EXPECT_EQ(tree.Read("dst/a.txt"), "alpha");
    EXPECT_EQ(tree.Read("dst/mine.txt"), "mine");
}

TEST(CQvFileMngCopyTreeTest, ADestinationInsideTheSourceFailsAndCopiesNothing) {
    qvtest::TempTree tree;
    MakeSample(tree, "src");
    tree.AddLink("alias", "src");
    const auto before = tree.List();
    CQvFileMng mng;
    struct Case {
        const char* what;
        std::string destination;
    } const cases[] = {
        {"the source itself", tree.Path("src")},
        {"a new folder inside", tree.Path("src/sub/new/copy")},
        {"through a link", tree.Path("alias/inner")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(mng.CopyTree(Native(tree.Path("src")), Native(c.destination), nullptr));
        EXPECT_THAT(tree.List(), ElementsAreArray(before));
    }
}

TEST(CQvFileMngCopyTreeTest, AMissingSourceFailsAfterTheDestinationIsMade) {
    qvtest::TempTree tree;
    CQvFileMng mng;
    EXPECT_FALSE(mng.CopyTree(Native(tree.Path("missing")), Native(tree.Path("made")), nullptr));
    EXPECT_TRUE(tree.Exists("made"));
}

TEST(CQvFileMngCopyTreeTest, ASetStopSignalCopiesNothing) {
    qvtest::TempTree tree;
    MakeSample(tree, "src");
    QvEvent stop(true);
    CQvFileMng mng;
    EXPECT_FALSE(mng.CopyTree(Native(tree.Path("src")), Native(tree.Path("dst")), &stop));
    EXPECT_FALSE(tree.Exists("dst/a.txt"));
}

TEST(CQvFileMngCopyTreeTest, ALinkLoopInTheSourceEnds) {
    qvtest::TempTree tree;
    MakeSample(tree, "src");
    tree.AddLink("src/sub/loop", "..");
    CQvFileMng mng;
    EXPECT_FALSE(mng.CopyTree(Native(tree.Path("src")), Native(tree.Path("dst")), nullptr));
    EXPECT_EQ(tree.Read("dst/sub/b.txt"), "beta");
}

TEST(CQvFileMngDeleteTreeTest, DeletesAllButDotNamesAndKeepsTheFolder) {
    qvtest::TempTree tree;
    MakeSample(tree, "f");
    CQvFileMng mng;
    EXPECT_TRUE(mng.DeleteTree(Native(tree.Path("f")), nullptr, true));
    EXPECT_THAT(tree.List(), ElementsAre("f/", "f/.hidden"));
}

TEST(CQvFileMngDeleteTreeTest, ASubfolderHoldingADotFileStaysAndTheResultIsFalse) {
    qvtest::TempTree tree;
    tree.AddFile("f/sub/.keep");
    CQvFileMng mng;
    EXPECT_FALSE(mng.DeleteTree(Native(tree.Path("f")), nullptr, true));
    EXPECT_TRUE(tree.Exists("f/sub/.keep"));
}

TEST(CQvFileMngDeleteTreeTest, FilesAndMissingPathsAreRefused) {
    qvtest::TempTree tree;
    tree.AddFile("plain.txt", "x");
    CQvFileMng mng;
    EXPECT_FALSE(mng.DeleteTree(Native(tree.Path("plain.txt")), nullptr, true));
    EXPECT_FALSE(mng.DeleteTree(Native(tree.Path("missing")), nullptr, true));
    EXPECT_EQ(tree.Read("plain.txt"), "x");
}

TEST(CQvFileMngDeleteTreeTest, LinksAreRemovedNeverFollowed) {
    qvtest::TempTree tree;
    tree.AddFile("outside/precious.txt", "keep");
    tree.AddFile("f/x.txt");
    tree.AddLink("f/to-outside", "../outside");
    tree.AddLink("f/to-file", "../outside/precious.txt");
    tree.AddLink("linked-root", "outside");
    CQvFileMng mng;
    EXPECT_TRUE(mng.DeleteTree(Native(tree.Path("f")), nullptr, false));
    EXPECT_THAT(tree.List(), ElementsAre("f/", "linked-root", "outside/", "outside/precious.txt"));
    EXPECT_FALSE(mng.DeleteTree(Native(tree.Path("linked-root")), nullptr, true));
    EXPECT_EQ(tree.Read("outside/precious.txt"), "keep");
}

TEST(CQvFileMngTreePumpTest, LongWalksDispatchThroughTheUiHost) {
    qvtest::TempTree tree;
    MakeSample(tree, "src");
    CQvFileMng mng;
    EXPECT_TRUE(mng.CopyTree(Native(tree.Path("src")), Native(tree.Path("a")), nullptr));
    qvtest::RecordingUiHost host;
    EXPECT_TRUE(mng.CopyTree(Native(tree.Path("src")), Native(tree.Path("b")), nullptr));
    const int afterCopy = host.nDispatched;
    EXPECT_TRUE(mng.DeleteTree(Native(tree.Path("b")), nullptr, true));
    const int afterDelete = host.nDispatched;
    EXPECT_TRUE(mng.DeleteTree(Native(tree.Path("a")), nullptr, false));
    EXPECT_GE(afterCopy, 1);
    EXPECT_GE(afterDelete, afterCopy + 1);
    EXPECT_EQ(host.nDispatched, afterDelete);
}

TEST(CQvFileMngMakeDirsTest, CreatesTheChainOnce) {
    qvtest::TempTree tree;
    CQvFileMng mng;
    struct Case {
        std::string path;
        bool expected;
    } const cases[] = {
        {tree.Path("a/b/"), true},
        {tree.Path("a/b"), true},
        {tree.Path("c/d  "), true},
        {"", false},
        {"/", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(mng.MakeDirs(Native(c.path)), c.expected);
    }
    EXPECT_THAT(tree.List(), ElementsAre("a/", "a/b/", "c/", "c/d/"));
    tree.AddFile("file");
    EXPECT_FALSE(mng.MakeDirs(Native(tree.Path("file/below"))));
}

}  // namespace
