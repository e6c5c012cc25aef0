/*
 * Checks copying of files, links and special files in a temporary tree. CopyFileReplacing works on
 * two paths and answers with a bool; the At functions work on names inside two open FolderHandles
 * and answer 0 or an errno value. Each case looks at the result and then at the tree itself: the
 * content, the mode, and a full listing that would show a leftover temporary file.
 */
#include "platform/FileCopy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/TempTree.h"

namespace {

using qv::platform::FolderHandle;
using qv::platform::LinkRule;
using testing::ElementsAre;

// Returns the text stored in a link without following it. readlink adds no terminating null, so
// the string is built from the returned length. Anything that is not a link gives "(no link)",
// which lets a test prove that a link was replaced by a file.
std::string LinkText(const std::string& path) {
    char buffer[256];
    const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
    return n < 0 ? std::string("(no link)") : std::string(buffer, static_cast<std::size_t>(n));
}

TEST(FileCopyTest, ReplacesTheTargetWholeAndKeepsTheMode) {
    qvtest::TempTree tree;
    tree.AddFile("src.bin", std::string(300000, 'z'));
    // An unusual mode for a new file, so finding it on the target shows that it was taken from the
    // source.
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

// The same file is reached by the same path, through a symbolic link and through a hard link.
// Emptying the target before reading would destroy the source in all three, so each copy must be
// refused.
TEST(FileCopyTest, OneFileUnderTwoNamesIsLeftWhole) {
    qvtest::TempTree tree;
    tree.AddFile("a.txt", "content");
    tree.AddLink("b.txt", "a.txt");
    ASSERT_EQ(link(tree.Path("a.txt").c_str(), tree.Path("c.txt").c_str()), 0);
    EXPECT_FALSE(
        qv::platform::CopyFileReplacing(tree.Path("a.txt").c_str(), tree.Path("a.txt").c_str()));
    EXPECT_FALSE(
        qv::platform::CopyFileReplacing(tree.Path("a.txt").c_str(), tree.Path("b.txt").c_str()));
    // Two hard links have different paths and neither is a link to resolve, so comparing path text
    // would not reveal that they are one file.
    EXPECT_FALSE(
        qv::platform::CopyFileReplacing(tree.Path("c.txt").c_str(), tree.Path("a.txt").c_str()));
    EXPECT_EQ(tree.Read("a.txt"), "content");
    EXPECT_THAT(tree.List(), ElementsAre("a.txt", "b.txt", "c.txt"));
}

// In turn the source is missing, the source is a folder, the target is a folder, and the target's
// parent does not exist. The listing afterwards must hold just what was set up.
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

// Opening a pipe for reading normally waits for a writer, and none ever comes here. A blocking
// open would hang the test instead of failing it.
TEST(FileCopyTest, ANamedPipeIsNoFileToCopyAndDoesNotBlock) {
    qvtest::TempTree tree;
    ASSERT_EQ(mkfifo(tree.Path("pipe").c_str(), 0600), 0);
    EXPECT_FALSE(
        qv::platform::CopyFileReplacing(tree.Path("pipe").c_str(), tree.Path("copy").c_str()));
    EXPECT_THAT(tree.List(), ElementsAre("pipe"));
}

TEST(FileCopyTest, CopiesInsideOpenFoldersNeverThroughLinks) {
    qvtest::TempTree tree;
    tree.AddFile("from/file", "content");
    // The stored text leads to outside/target from both from/ and to/, so a copied link still
    // resolves. The link at to/file aims at the same file, which makes its content the witness for
    // any write that went through a link.
    tree.AddLink("from/link", "../outside/target");
    tree.AddFile("outside/target", "keep");
    tree.AddLink("to/file", "../outside/target");
    tree.AddFile("to/link", "an older file");
    tree.AddFolder("to/folder");
    FolderHandle from, to;
    ASSERT_TRUE(from.Open(tree.Path("from").c_str(), LinkRule::NoFollow));
    ASSERT_TRUE(to.Open(tree.Path("to").c_str(), LinkRule::NoFollow));
    // A file replaces the link in its place, a link replaces the file; a folder stays.
    EXPECT_EQ(qv::platform::CopyFileAt(from, "file", to, "file", nullptr), 0);
    EXPECT_EQ(qv::platform::CopyLinkAt(from, "link", to, "link", nullptr), 0);
    // A folder in the target's place is reported as EISDIR for links and files alike, and is left
    // standing.
    EXPECT_EQ(qv::platform::CopyLinkAt(from, "link", to, "folder", nullptr), EISDIR);
    EXPECT_EQ(qv::platform::CopyFileAt(from, "file", to, "folder", nullptr), EISDIR);
    // A link where a file was listed is not followed.
    EXPECT_EQ(qv::platform::CopyFileAt(from, "link", to, "other", nullptr), ELOOP);
    EXPECT_EQ(tree.Read("to/file"), "content");
    EXPECT_EQ(LinkText(tree.Path("to/file")), "(no link)");
    EXPECT_EQ(LinkText(tree.Path("to/link")), "../outside/target");
    // Unchanged content proves that to/file was replaced as an entry and not written through.
    EXPECT_EQ(tree.Read("outside/target"), "keep");
    // The name "other" is absent, so the refused copy left nothing behind.
    EXPECT_THAT(tree.List("to"), ElementsAre("file", "folder/", "link"));
}

TEST(FileCopyTest, SpecialFilesAreMadeOfTheirKind) {
    qvtest::TempTree tree;
    tree.AddFolder("from");
    tree.AddFolder("to");
    tree.AddFile("from/plain");
    ASSERT_EQ(mkfifo(tree.Path("from/pipe").c_str(), 0640), 0);
    FolderHandle from, to;
    ASSERT_TRUE(from.Open(tree.Path("from").c_str(), LinkRule::NoFollow));
    ASSERT_TRUE(to.Open(tree.Path("to").c_str(), LinkRule::NoFollow));
    EXPECT_EQ(qv::platform::CopySpecialAt(from, "pipe", to, "pipe", nullptr), 0);
    // A regular file is not accepted as a special one: the call reports EINVAL and makes no entry,
    // as the listing below confirms.
    EXPECT_EQ(qv::platform::CopySpecialAt(from, "plain", to, "plain", nullptr), EINVAL);
    struct stat st {};
    // Looking at the entry with lstat neither follows a link nor opens the pipe, which could wait
    // for a partner.
    ASSERT_EQ(lstat(tree.Path("to/pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_THAT(tree.List("to"), ElementsAre("pipe"));
}

}  // namespace
