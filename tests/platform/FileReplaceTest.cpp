/*
 * Checks that WriteFileReplacing either puts the whole new content in place or leaves the old file
 * alone. Each case writes into a temporary tree, then compares content, mode and the full listing,
 * where a leftover temporary file would show up.
 */
#include "platform/FileReplace.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <string>
#include <vector>

#include "support/TempTree.h"

namespace {

// Includes the set-id and sticky bits. A file that cannot be examined gives 0, which no expected
// mode here equals.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(FileReplaceTest, WritesANewFileForItsOwnerOnly) {
    qvtest::TempTree tree;
    ASSERT_TRUE(qv::platform::WriteFileReplacing(tree.Path("new.json").c_str(), "{}\n"));
    EXPECT_EQ(tree.Read("new.json"), "{}\n");
    EXPECT_EQ(ModeOf(tree.Path("new.json")), 0600u);
    EXPECT_EQ(tree.List(), std::vector<std::string>{"new.json"});
}

TEST(FileReplaceTest, ReplacesKeepingModeAndOptionallyTheOldCopy) {
    qvtest::TempTree tree;
    tree.AddFile("env.json", "old");
    ASSERT_EQ(::chmod(tree.Path("env.json").c_str(), 0640), 0);
    ASSERT_TRUE(qv::platform::WriteFileReplacing(tree.Path("env.json").c_str(), "new"));
    EXPECT_EQ(tree.Read("env.json"), "new");
    EXPECT_EQ(ModeOf(tree.Path("env.json")), 0640u);

    tree.AddFile("env.json.bak", "older backup");
    const std::string backup = tree.Path("env.json.bak");
    // The backup receives what the file held just before this write, "new", and takes the place of
    // the older backup.
    ASSERT_TRUE(
        qv::platform::WriteFileReplacing(tree.Path("env.json").c_str(), "newer", backup.c_str()));
    EXPECT_EQ(tree.Read("env.json"), "newer");
    EXPECT_EQ(tree.Read("env.json.bak"), "new");
    EXPECT_EQ(tree.List(), (std::vector<std::string>{"env.json", "env.json.bak"}));
}

TEST(FileReplaceTest, FailureLeavesTheOldFileAndNoTemporary) {
    qvtest::TempTree tree;
    tree.AddFile("env.json", "old");
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with an error that the function can handle.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // The 8192 bytes written below exceed this limit. Just the soft limit is lowered, so the old
    // value can be set again without privileges.
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string backup = tree.Path("env.json.bak");
    const bool bWritten = qv::platform::WriteFileReplacing(tree.Path("env.json").c_str(),
                                                           std::string(8192, 'x'), backup.c_str());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    // Checked after the limit and the signal are restored, because both apply to the whole
    // process, test output included.
    EXPECT_FALSE(bWritten);
    EXPECT_EQ(tree.Read("env.json"), "old");
    EXPECT_EQ(tree.List(), std::vector<std::string>{"env.json"});
}

TEST(FileReplaceTest, RefusesWhatIsNotARegularFile) {
    qvtest::TempTree tree;
    tree.AddFolder("env.json");
    EXPECT_FALSE(qv::platform::WriteFileReplacing(tree.Path("env.json").c_str(), "x"));
    EXPECT_FALSE(qv::platform::WriteFileReplacing(tree.Path("missing/env.json").c_str(), "x"));
    EXPECT_FALSE(qv::platform::WriteFileReplacing("", "x"));
    EXPECT_EQ(tree.List(), std::vector<std::string>{"env.json/"});
}

}  // namespace
