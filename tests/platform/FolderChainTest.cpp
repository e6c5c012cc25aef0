/*
 * Checks that MakeFolderChain creates each missing folder of a path, returns 0 or an errno value,
 * and tells through bMade whether it made anything.
 */
#include "platform/FolderChain.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include "support/TempTree.h"

namespace {

using testing::ElementsAre;

// The chain is made exactly as written: a trailing blank is part of a name here.
TEST(FolderChainTest, MakesTheMissingFoldersExactlyAsNamed) {
    qvtest::TempTree tree;
    tree.AddFolder("dest");
    bool bMade = false;
    // The folder "dest" already exists, so trimming the blank would find it and leave bMade false.
    EXPECT_EQ(qv::platform::MakeFolderChain(tree.Path("dest ").c_str(), 0700, bMade), 0);
    EXPECT_TRUE(bMade);
    // Three folders are missing here: a, "a/b c" and "a/b c/d". The trailing slash adds no further
    // one.
    EXPECT_EQ(qv::platform::MakeFolderChain(tree.Path("a/b c/d/").c_str(), 0700, bMade), 0);
    EXPECT_TRUE(bMade);
    // bMade is still true from the call before, so the call itself must set it back to false.
    EXPECT_EQ(qv::platform::MakeFolderChain(tree.Path("a/b c").c_str(), 0700, bMade), 0);
    EXPECT_FALSE(bMade) << "it was there";
    EXPECT_THAT(tree.List(), ElementsAre("a/", "a/b c/", "a/b c/d/", "dest /", "dest/"));

    struct stat st {};
    ASSERT_EQ(stat(tree.Path("a/b c/d").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the last folder gets the mode asked for";
}

TEST(FolderChainTest, AFileInTheWayFailsAndMakesNothingBelowIt) {
    qvtest::TempTree tree;
    tree.AddFile("file", "x");
    // Starts as true so that the false below must come from the failing call.
    bool bMade = true;
    EXPECT_EQ(qv::platform::MakeFolderChain(tree.Path("file").c_str(), 0777, bMade), ENOTDIR);
    EXPECT_FALSE(bMade);
    EXPECT_EQ(qv::platform::MakeFolderChain(tree.Path("file/sub").c_str(), 0777, bMade), ENOTDIR);
    EXPECT_EQ(qv::platform::MakeFolderChain("", 0777, bMade), ENOENT);
    EXPECT_THAT(tree.List(), ElementsAre("file"));
}

}  // namespace
