// What a copy or move asks its control: the target it may replace, whether to go on between
// chunks, and how the mode and times reach the copy.
#include "platform/CopyControl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/FileCopy.h"
#include "platform/FileMove.h"
#include "platform/LinkCopy.h"
#include "support/TempTree.h"

namespace {

using qv::platform::CopyControl;
using qv::platform::FileIdentity;
using testing::ElementsAre;

// Uses lstat, so a link is described itself and not its target. On failure the test is marked
// failed and the caller gets a zeroed struct.
struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Times well in the past, so that a copy that takes the current time shows.
void SetOldTimes(const std::string& path) {
    // The access time comes first, then the modification time. They differ in seconds and
    // nanoseconds, so swapped or truncated times would not match.
    const timespec times[2] = {{1000000000, 111}, {1200000000, 222}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

void ExpectSameModeAndTimes(const std::string& copy, const std::string& source) {
    const struct stat a = StatOf(copy);
    const struct stat b = StatOf(source);
    // The mask keeps the permission, setuid, setgid and sticky bits and leaves out the file type.
    EXPECT_EQ(a.st_mode & 07777, b.st_mode & 07777) << copy;
    EXPECT_EQ(a.st_mtim.tv_sec, b.st_mtim.tv_sec) << copy;
    EXPECT_EQ(a.st_mtim.tv_nsec, b.st_mtim.tv_nsec) << copy;
    EXPECT_EQ(a.st_atim.tv_sec, b.st_atim.tv_sec) << copy;
}

// A control that keeps what it was told and answers as the test says.
class ScriptedControl final : public CopyControl {
public:
    // The identity is recorded before the answer is given, so refused targets are listed too.
    bool MayReplace(const FileIdentity& existing) override {
        asked.push_back(existing);
        return bMayReplace;
    }
    void OnPlaced(const FileIdentity& source, const FileIdentity& placed) override {
        placedPairs.emplace_back(source, placed);
    }
    // The call being answered is already counted. With nStopAt 2 the first call gives 1 < 2 and
    // goes on, the second gives 2 < 2 and stops, and every later call stops too until progress is
    // cleared.
    bool GoOn(std::uint64_t nDone, std::uint64_t nTotal) override {
        progress.emplace_back(nDone, nTotal);
        return static_cast<int>(progress.size()) < nStopAt || nStopAt <= 0;
    }
    // A set error is returned without touching the descriptor, which imitates a file system that
    // refuses the change. With 0 the base class does the real work; SetTimes follows the same
    // pattern.
    int SetMode(int fd, unsigned mode) override {
        return nModeError != 0 ? nModeError : CopyControl::SetMode(fd, mode);
    }
    int SetTimes(int fd, const std::timespec times[2]) override {
        return nTimesError != 0 ? nTimesError : CopyControl::SetTimes(fd, times);
    }

    bool bMayReplace = true;
    int nStopAt = 0;  // GoOn says no at this call (0: never)
    int nModeError = 0;
    int nTimesError = 0;
    std::vector<FileIdentity> asked;
    std::vector<std::pair<FileIdentity, FileIdentity>> placedPairs;
    // Pairs of bytes done and total. They pile up over all operations that share the control, and
    // GoOn counts them.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
};

// Device and inode together name a file whatever its path, so two hard links give the same
// identity.
FileIdentity IdentityOf(const std::string& path) {
    const struct stat st = StatOf(path);
    return FileIdentity{st.st_dev, st.st_ino};
}

TEST(CopyControlTest, ACopyKeepsTheModeAndTimesOfItsSource) {
    qvtest::TempTree tree;
    tree.AddFile("src.txt", "content");
    ASSERT_EQ(chmod(tree.Path("src.txt").c_str(), 0640), 0);
    SetOldTimes(tree.Path("src.txt"));
    tree.AddFile("dst.txt", "old");

    // One copy replaces an existing file and the next creates a new one, so both ways of placing
    // the target are held to the same mode and times.
    ASSERT_EQ(qv::platform::CopyFileTo(tree.Path("src.txt").c_str(), tree.Path("dst.txt").c_str(),
                                       nullptr),
              0);
    ASSERT_EQ(qv::platform::CopyFileTo(tree.Path("src.txt").c_str(), tree.Path("new.txt").c_str(),
                                       nullptr),
              0);

    EXPECT_EQ(tree.Read("dst.txt"), "content");
    ExpectSameModeAndTimes(tree.Path("dst.txt"), tree.Path("src.txt"));
    ExpectSameModeAndTimes(tree.Path("new.txt"), tree.Path("src.txt"));
}

// A USB stick's vfat refuses modes (EPERM) and may refuse times: the bytes still count. Any
// other failure keeps the target as it was.
TEST(CopyControlTest, AModeOrTimeTheTargetCannotHoldNeverFailsTheCopy) {
    // The errors are those the control returns; nExpected is what CopyFileTo must return, 0 where
    // the refusal is tolerated.
    struct Case {
        const char* what;
        int nModeError;
        int nTimesError;
        int nExpected;
    } const cases[] = {
        {"mode refused", EPERM, 0, 0},
        {"times not supported", 0, ENOTSUP, 0},
        {"both", EPERM, EOPNOTSUPP, 0},
        {"an input error", EIO, 0, EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::TempTree tree;
        tree.AddFile("src.txt", "new bytes");
        tree.AddFile("dst.txt", "old");
        ScriptedControl control;
        control.nModeError = c.nModeError;
        control.nTimesError = c.nTimesError;
        EXPECT_EQ(qv::platform::CopyFileTo(tree.Path("src.txt").c_str(),
                                           tree.Path("dst.txt").c_str(), &control),
                  c.nExpected);
        EXPECT_EQ(tree.Read("dst.txt"), c.nExpected == 0 ? "new bytes" : "old");
        // An exact listing also shows that no temporary name is left behind, after the failed case
        // as well.
        EXPECT_THAT(tree.List(), ElementsAre("dst.txt", "src.txt"));
    }
}

TEST(CopyControlTest, AReadOnlyTargetStaysWhenTheControlSaysSo) {
    qvtest::TempTree tree;
    tree.AddFile("src.txt", "new");
    tree.AddFile("dst.txt", "read-only");
    // The owner may still replace a 0444 file by rename, which needs write permission on the
    // directory and not on the file. The refusal below therefore has to come from the rule in the
    // control.
    ASSERT_EQ(chmod(tree.Path("dst.txt").c_str(), 0444), 0);
    ScriptedControl control;
    control.bRefuseReadOnly = true;

    EXPECT_EQ(qv::platform::CopyFileTo(tree.Path("src.txt").c_str(), tree.Path("dst.txt").c_str(),
                                       &control),
              qv::platform::kCopyReadOnlyTarget);
    // The refused copy left src.txt in place, so the same pair of names can be tried again as a
    // move.
    EXPECT_EQ(
        qv::platform::MoveTo(tree.Path("src.txt").c_str(), tree.Path("dst.txt").c_str(), &control),
        qv::platform::kCopyReadOnlyTarget);
    EXPECT_EQ(tree.Read("dst.txt"), "read-only");
    EXPECT_EQ(tree.Read("src.txt"), "new");
    EXPECT_THAT(tree.List(), ElementsAre("dst.txt", "src.txt"));

    // Without the rule a read-only file is replaced as rename would.
    EXPECT_TRUE(qv::platform::CopyFileReplacing(tree.Path("src.txt").c_str(),
                                                tree.Path("dst.txt").c_str()));
    EXPECT_EQ(tree.Read("dst.txt"), "new");
}

TEST(CopyControlTest, ATargetTheControlKeepsIsNotReplacedByACopyAMoveOrALink) {
    qvtest::TempTree tree;
    tree.AddFile("src.txt", "new");
    tree.AddLink("link", "somewhere");
    tree.AddFile("dst.txt", "kept");
    // Taken before the calls, so the comparison below shows that the control was asked about the
    // file that stood there at the start.
    const FileIdentity kept = IdentityOf(tree.Path("dst.txt"));
    ScriptedControl control;
    control.bMayReplace = false;

    EXPECT_EQ(qv::platform::CopyFileTo(tree.Path("src.txt").c_str(), tree.Path("dst.txt").c_str(),
                                       &control),
              qv::platform::kCopyKeptTarget);
    EXPECT_EQ(
        qv::platform::MoveTo(tree.Path("src.txt").c_str(), tree.Path("dst.txt").c_str(), &control),
        qv::platform::kCopyKeptTarget);
    EXPECT_EQ(
        qv::platform::CopyLinkTo(tree.Path("link").c_str(), tree.Path("dst.txt").c_str(), &control),
        qv::platform::kCopyKeptTarget);

    // One question for each of copy, move and link, all about the same existing file.
    EXPECT_EQ(control.asked, (std::vector<FileIdentity>{kept, kept, kept}));
    // OnPlaced must not be called when nothing was placed.
    EXPECT_TRUE(control.placedPairs.empty());
    EXPECT_EQ(tree.Read("dst.txt"), "kept");
    EXPECT_THAT(tree.List(), ElementsAre("dst.txt", "link", "src.txt"));
}

TEST(CopyControlTest, WhatIsPlacedIsReportedWithItsSource) {
    qvtest::TempTree tree;
    tree.AddFile("a.txt", "a");
    tree.AddFile("b.txt", "b");
    // Both identities are read before the operations, because b.txt no longer exists under its old
    // name after the move.
    const FileIdentity a = IdentityOf(tree.Path("a.txt"));
    const FileIdentity b = IdentityOf(tree.Path("b.txt"));
    ScriptedControl control;

    ASSERT_EQ(qv::platform::CopyFileTo(tree.Path("a.txt").c_str(), tree.Path("copy.txt").c_str(),
                                       &control),
              0);
    ASSERT_EQ(
        qv::platform::MoveTo(tree.Path("b.txt").c_str(), tree.Path("moved.txt").c_str(), &control),
        0);

    // A copy is a new file; a move keeps the file itself.
    EXPECT_EQ(control.placedPairs, (std::vector<std::pair<FileIdentity, FileIdentity>>{
                                       {a, IdentityOf(tree.Path("copy.txt"))}, {b, b}}));
}

// A stop part way through a large file leaves neither the target nor a temporary name, and
// the file the target replaced stays.
TEST(CopyControlTest, AStopBetweenChunksLeavesNoPartialTarget) {
    qvtest::TempTree tree;
    tree.AddFile("big.bin");
    constexpr off_t kSize = 9 << 20;
    // Growing the empty file gives 9 MiB of zero bytes without writing them.
    ASSERT_EQ(truncate(tree.Path("big.bin").c_str(), kSize), 0);
    tree.AddFile("old.bin", "old");
    ScriptedControl control;
    control.nStopAt = 2;

    EXPECT_EQ(qv::platform::CopyFileTo(tree.Path("big.bin").c_str(), tree.Path("new.bin").c_str(),
                                       &control),
              qv::platform::kCopyStopped);
    // The control was not reset, so progress already holds two entries. The first GoOn of this
    // copy makes it 3 < 2 and stops at once, now with an existing target.
    EXPECT_EQ(qv::platform::CopyFileTo(tree.Path("big.bin").c_str(), tree.Path("old.bin").c_str(),
                                       &control),
              qv::platform::kCopyStopped);

    ASSERT_GE(control.progress.size(), 2u);
    EXPECT_EQ(control.progress[0].second, static_cast<std::uint64_t>(kSize));
    // The first report lies strictly between nothing and the whole size, which proves that the
    // file is copied in more than one chunk and that the stop came part way.
    EXPECT_GT(control.progress[0].first, 0u);
    EXPECT_LT(control.progress[0].first, static_cast<std::uint64_t>(kSize));
    EXPECT_EQ(tree.Read("old.bin"), "old");
    EXPECT_EQ(StatOf(tree.Path("big.bin")).st_size, kSize);
    EXPECT_THAT(tree.List(), ElementsAre("big.bin", "old.bin"));

    // Lifts the stop and drops the earlier reports, so that the growth check below sees this one
    // copy only.
    control.nStopAt = 0;
    control.progress.clear();
    ASSERT_EQ(qv::platform::CopyFileTo(tree.Path("big.bin").c_str(), tree.Path("new.bin").c_str(),
                                       &control),
              0);
    EXPECT_EQ(StatOf(tree.Path("new.bin")).st_size, kSize);
    ASSERT_FALSE(control.progress.empty());
    // Starts at 1 because each report is compared with the one before it; equal values fail too,
    // so every call must show new bytes.
    for (std::size_t i = 1; i < control.progress.size(); ++i)
        EXPECT_GT(control.progress[i].first, control.progress[i - 1].first);
}

TEST(CopyControlTest, TheSourceItselfIsNeverItsOwnTarget) {
    qvtest::TempTree tree;
    tree.AddFile("a.txt", "whole");
    // The hard link gives one file two names. A plain rename between them succeeds and does
    // nothing, so a move built on it alone would report success with both names still there.
    ASSERT_EQ(link(tree.Path("a.txt").c_str(), tree.Path("b.txt").c_str()), 0);
    EXPECT_EQ(qv::platform::MoveTo(tree.Path("a.txt").c_str(), tree.Path("b.txt").c_str(), nullptr),
              qv::platform::kCopySameEntry);
    // Writing into the target directly would destroy the source here, since both names lead to the
    // same bytes.
    EXPECT_EQ(
        qv::platform::CopyFileTo(tree.Path("a.txt").c_str(), tree.Path("b.txt").c_str(), nullptr),
        qv::platform::kCopySameEntry);
    EXPECT_EQ(tree.Read("a.txt"), "whole");
    EXPECT_THAT(tree.List(), ElementsAre("a.txt", "b.txt"));
}

}  // namespace
