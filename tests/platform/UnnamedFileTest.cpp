/*
 * Checks a file that takes content before it has any name, and the making of private folders. Each
 * test builds its own temporary tree, so what the folder holds can be listed before and after. The
 * content is appended and read back through the object first, the name is given next, and the
 * results are read by path only after Close.
 */
#include "platform/UnnamedFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/PrivateFolder.h"
#include "support/TempTree.h"

namespace {

// Nobody can open, replace or run a download before it has a name; a name it gets replaces an
// earlier file or link, never a folder.
TEST(UnnamedFileTest, TheFileHasNoNameUntilItIsGivenOne) {
    qvtest::TempTree tree;
    tree.AddFolder("dl");
    qv::platform::UnnamedFile file(tree.Path("dl"));
    ASSERT_TRUE(file.IsOpen());
    ASSERT_TRUE(file.Append("first try", 9));
    // Drops the 9 bytes of the first try. Size 15 and "bytes" at offset 10 below show that the
    // next Append starts at 0, not at 9.
    ASSERT_TRUE(file.Truncate(0));
    ASSERT_TRUE(file.Append("installer bytes", 15));
    EXPECT_TRUE(tree.List("dl").empty()) << tree.List("dl").front();
    EXPECT_EQ(file.Size(), 15u);
    char buffer[5] = {};
    ASSERT_TRUE(file.ReadAt(10, buffer, 5));
    EXPECT_EQ(std::string(buffer, 5), "bytes");
    // 12 + 5 is 17, past the 15 bytes held: a read that could be filled only in part fails.
    EXPECT_FALSE(file.ReadAt(12, buffer, 5)) << "past its end";

    tree.AddFile("outside", "keep");
    // The link must be replaced itself, not written through, so "outside" has to keep its text.
    tree.AddLink("dl/Setup.bin", tree.Path("outside"));
    tree.AddFile("dl/Folder/keep", "kept");
    for (const char* szBad : {"", ".", "..", "a/b"})
        EXPECT_EQ(file.GiveName(szBad), EINVAL) << szBad;
    EXPECT_EQ(file.GiveName("Folder"), EISDIR);
    EXPECT_EQ(file.GiveName("Setup.bin"), 0);
    file.Close();
    EXPECT_EQ(tree.Read("dl/Setup.bin"), "installer bytes");
    EXPECT_EQ(tree.Read("outside"), "keep");
    EXPECT_EQ(tree.Read("dl/Folder/keep"), "kept");
}

TEST(UnnamedFileTest, AFileNeverNamedLeavesNothing) {
    qvtest::TempTree tree;
    tree.AddFolder("dl");
    {
        qv::platform::UnnamedFile file(tree.Path("dl"));
        ASSERT_TRUE(file.Append("x", 1));
    }
    EXPECT_TRUE(tree.List("dl").empty());
    EXPECT_FALSE(qv::platform::UnnamedFile(tree.Path("missing")).IsOpen());
}

TEST(UnnamedFileTest, AFreshPrivateFolderIsNewAndTheAccountsAlone) {
    qvtest::TempTree tree;
    const std::string a = qv::platform::MakeFreshPrivateFolder(tree.Root());
    const std::string b = qv::platform::MakeFreshPrivateFolder(tree.Root());
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    struct stat st {};
    ASSERT_EQ(::lstat(a.c_str(), &st), 0);
    // The mask takes in the set-id and sticky bits, so the mode must be exactly 0700.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_TRUE(qv::platform::IsPrivateFolder(a.c_str()));
    EXPECT_EQ(qv::platform::MakeFreshPrivateFolder(tree.Path("missing")), "");
}

}  // namespace
