#include "platform/FileCopy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/TempTree.h"

namespace {

using testing::ElementsAre;

TEST(FileCopyTest, ReplacesTheTargetWholeAndKeepsTheMode) {
    qvtest::TempTree tree;
    tree.AddFile("src.bin", std::string(300000, 'z'));
    chmod(tree.Path("src.bin").c_str(), 0750);
    tree.AddFile("dst.bin", "old");
    ASSERT_TRUE(qv::platform::CopyFileReplacing(tree.Path("src.bin").c_str(),
                                                tree.Path("dst.bin").c_str()));
    EXPECT_EQ(tree.Read("dst.bin"), std::string(300000, 'z'));
    struct stat st {};
    ASSERT_EQ(stat(tree.Path("dst.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0750u);
    EXPECT_THAT(tree.List(), ElementsAre("dst.bin", "src.bin"));
}

TEST(FileCopyTest, OneFileUnderTwoNamesIsLeftWhole) {
    qvtest::TempTree tree;
    tree.AddFile("a.txt", "content");
    tree.AddLink("b.txt", "a.txt");
    ASSERT_EQ(link(tree.Path("a.txt").c_str(), tree.Path("c.txt").c_str()), 0);
    EXPECT_FALSE(
        qv::platform::CopyFileReplacing(tree.Path("a.txt").c_str(), tree.Path("a.txt").c_str()));
    EXPECT_FALSE(
        qv::platform::CopyFileReplacing(tree.Path("a.txt").c_str(), tree.Path("b.txt").c_str()));
    EXPECT_FALSE(
        qv::platform::CopyFileReplacing(tree.Path("c.txt").c_str(), tree.Path("a.txt").c_str()));
    EXPECT_EQ(tree.Read("a.txt"), "content");
    EXPECT_THAT(tree.List(), ElementsAre("a.txt", "b.txt", "c.txt"));
}

TEST(FileCopyTest, AFailedCopyLeavesTheTargetAndNoTemporaryFile) {
    qvtest::TempTree tree;
    tree.AddFile("dst.txt", "good");
    tree.AddFolder("folder");
    EXPECT_FALSE(qv::platform::CopyFileReplacing(tree.Path("missing").c_str(),
                                                 tree.Path("dst.txt").c_str()));
    EXPECT_FALSE(
        qv::platform::CopyFileReplacing(tree.Path("folder").c_str(), tree.Path("dst.txt").c_str()));
    EXPECT_FALSE(
        qv::platform::CopyFileReplacing(tree.Path("dst.txt").c_str(), tree.Path("folder").c_str()));
    EXPECT_FALSE(qv::platform::CopyFileReplacing(tree.Path("dst.txt").c_str(),
                                                 tree.Path("no/such/dir").c_str()));
    EXPECT_EQ(tree.Read("dst.txt"), "good");
    EXPECT_THAT(tree.List(), ElementsAre("dst.txt", "folder/"));
}

}  // namespace
