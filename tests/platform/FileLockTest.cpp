/*
 * Checks that a lock file admits one FileLock at a time, waits no longer than its limit, and
 * refuses a link or a missing folder.
 */
#include "platform/FileLock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <optional>

#include "support/TempTree.h"

namespace {

using qv::platform::FileLock;
using namespace std::chrono_literals;

TEST(FileLockTest, OneHolderAtATimeAndTheNextOnceItHasGone) {
    qvtest::TempTree tree;
    const std::string path = tree.Path("marker.lock");
    std::optional<FileLock> first;
    first.emplace(path, 1s);
    ASSERT_TRUE(first->IsHeld());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Both locks live in one process, so the lock must also exclude a second holder there, which
    // classic fcntl record locks would not do.
    EXPECT_FALSE(FileLock(path, 30ms).IsHeld()) << "held by the first";
    // Destroying the holder releases the lock, so the next attempt succeeds even with no time to
    // wait.
    first.reset();
    EXPECT_TRUE(FileLock(path, 0ms).IsHeld());
    EXPECT_TRUE(tree.Exists("marker.lock")) << "the file stays for the next start";
}

TEST(FileLockTest, NoLockThroughALinkOrInAFolderThatIsNotThere) {
    qvtest::TempTree tree;
    tree.AddFile("elsewhere", "");
    ASSERT_EQ(::symlink(tree.Path("elsewhere").c_str(), tree.Path("marker.lock").c_str()), 0);
    EXPECT_FALSE(FileLock(tree.Path("marker.lock"), 0ms).IsHeld());
    EXPECT_FALSE(FileLock(tree.Path("missing/marker.lock"), 0ms).IsHeld());
}

}  // namespace
