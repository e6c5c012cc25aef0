// What copy and move must never do to a user's files, whatever the rows, the targets and other
// processes do meanwhile.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "result/QvResultFileOps.h"
#include "result/ResultOpsFixture.h"
#include "support/AsOrdinaryUser.h"
#include "support/ExchangeLoop.h"
#include "support/RecordingUiHost.h"

namespace {

namespace fs = std::filesystem;
using qvtest::Progress;
using qvtest::Qv;
using qvtest::ResultEvent;
using Events = std::vector<ResultEvent>;

// Times well in the past, so that a copy that takes the current time shows.
constexpr timespec kAccessed{1000000000, 111};
constexpr timespec kModified{1200000000, 222};

void SetOldTimes(const std::string& path) {
    const timespec times[2] = {kAccessed, kModified};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

void ExpectModeAndOldTimes(const std::string& path, unsigned mode) {
    SCOPED_TRACE(path);
    const struct stat st = StatOf(path);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(st.st_mtim.tv_sec, kModified.tv_sec);
    EXPECT_EQ(st.st_mtim.tv_nsec, kModified.tv_nsec);
    EXPECT_EQ(st.st_atim.tv_sec, kAccessed.tv_sec);
}

using Operation = QvResultRunEnd (*)(const QvResultRun&, const QvString&, bool);

struct Kind {
    const char* name;
    Operation run;
    bool bMove;
};
constexpr Kind kCopyAndMove[] = {{"copy", qv::result::CopyResults, false},
                                 {"move", qv::result::MoveResults, true}};

using QvResultFileOpsSafetyTest = qvtest::ResultOpsTest;

// Two photos of one name from two folders: the first must not be lost to the second. An
// entry that was there before the run may still be replaced, as the warning says.
TEST_F(QvResultFileOpsSafetyTest, ARunNeverReplacesWhatItMadeItself) {
    for (const Kind& kind : kCopyAndMove) {
        SCOPED_TRACE(kind.name);
        const std::string at = std::string(kind.name) + "/";
        m_tree.AddFile(at + "a/IMG_0001.jpg", "first");
        m_tree.AddFile(at + "b/IMG_0001.jpg", "second");
        m_tree.AddFile(at + "c/keep.jpg", "newer");
        m_tree.AddFile(at + "dest/keep.jpg", "was there");
        qvtest::FillRows(
            m_rows, {P(at + "a/IMG_0001.jpg"), P(at + "b/IMG_0001.jpg"), P(at + "c/keep.jpg")});
        m_delegate.events.clear();

        kind.run(Run(), Qv(P(at + "dest")), false);

        EXPECT_EQ(m_delegate.events.back(),
                  Progress(kind.bMove ? "Move [2/3] Process" : "Copy [2/3] Process",
                           " Succces:2, Failed:1"));
        EXPECT_EQ(m_tree.Read(at + "dest/IMG_0001.jpg"), "first");
        EXPECT_EQ(m_tree.Read(at + "dest/keep.jpg"), "newer");
        EXPECT_EQ(m_tree.Read(at + "b/IMG_0001.jpg"), "second");
        EXPECT_EQ(m_tree.Exists(at + "a/IMG_0001.jpg"), !kind.bMove);
        EXPECT_EQ(qvtest::Utf8(m_rows.OutcomeText(1).View()),
                  "Failed: this operation has already put an entry of that name there");
    }
}

// Folders of one name merge, but nothing the first one brought is replaced by the second.
TEST_F(QvResultFileOpsSafetyTest, AFolderMergesIntoOneTheRunMadeAndReplacesNothingInIt) {
    for (const Kind& kind : kCopyAndMove) {
        SCOPED_TRACE(kind.name);
        const std::string at = std::string(kind.name) + "/";
        m_tree.AddFile(at + "a/x/f.txt", "from a");
        m_tree.AddFile(at + "a/x/sub/g.txt", "from a");
        m_tree.AddFile(at + "b/x/f.txt", "from b");
        m_tree.AddFile(at + "b/x/sub/g.txt", "from b");
        m_tree.AddFolder(at + "dest");
        qvtest::FillRows(m_rows, {}, {P(at + "a/x"), P(at + "b/x")});

        kind.run(Run(), Qv(P(at + "dest")), false);

        EXPECT_EQ(qvtest::Utf8(m_rows.OutcomeText(1).View()),
                  "Failed: this operation has already put an entry of that name there");
        EXPECT_EQ(m_tree.Read(at + "dest/x/f.txt"), "from a");
        EXPECT_EQ(m_tree.Read(at + "dest/x/sub/g.txt"), "from a");
        EXPECT_EQ(m_tree.Read(at + "b/x/f.txt"), "from b");
        EXPECT_EQ(m_tree.Read(at + "b/x/sub/g.txt"), "from b");
    }
}

TEST_F(QvResultFileOpsSafetyTest, ACopyKeepsTheModesAndTimesOfFilesAndFolders) {
    m_tree.AddFile("src/private/sub/f.txt", "secret");
    m_tree.AddFile("src/note.txt", "note");
    ASSERT_EQ(chmod(P("src/private/sub/f.txt").c_str(), 0640), 0);
    ASSERT_EQ(chmod(P("src/private/sub").c_str(), 0750), 0);
    ASSERT_EQ(chmod(P("src/private").c_str(), 0700), 0);
    ASSERT_EQ(chmod(P("src/note.txt").c_str(), 0600), 0);
    for (const char* path :
         {"src/private/sub/f.txt", "src/private/sub", "src/private", "src/note.txt"})
        SetOldTimes(P(path));
    qvtest::FillRows(m_rows, {P("src/note.txt")}, {P("src/private")});

    qv::result::CopyResults(Run(), Qv(P("dest")), false);

    EXPECT_EQ(m_delegate.events.back(), Progress("Copy [1/2] Process", " Succces:2, Failed:0"));
    ExpectModeAndOldTimes(P("dest/private"), 0700);
    ExpectModeAndOldTimes(P("dest/private/sub"), 0750);
    ExpectModeAndOldTimes(P("dest/private/sub/f.txt"), 0640);
    ExpectModeAndOldTimes(P("dest/note.txt"), 0600);
}

// On one file system a folder moves by one rename: the same folder, its hard links kept, and
// no second copy of its data, even where its contents could not be deleted one by one.
TEST_F(QvResultFileOpsSafetyTest, AFolderMoveOnOneFileSystemIsOneRename) {
    m_tree.AddFile("src/dir/a.txt", "a");
    ASSERT_EQ(link(P("src/dir/a.txt").c_str(), P("src/dir/b.txt").c_str()), 0);
    m_tree.AddFile("src/dir/locked/c.txt", "c");
    ASSERT_EQ(chmod(P("src/dir/locked").c_str(), 0555), 0);
    m_tree.AddFolder("dest");
    const ino_t folder = StatOf(P("src/dir")).st_ino;
    qvtest::FillRows(m_rows, {}, {P("src/dir")});
    const std::string failure = qvtest::RunAsOrdinaryUser(m_tree.Root(), [&]() -> std::string {
        qv::result::MoveResults(Run(), Qv(P("dest")), false);
        if (m_delegate.events.back().param2 != " Succces:1, Failed:0")
            return "the row failed";
        return {};
    });
    EXPECT_EQ(failure, "");
    EXPECT_FALSE(m_tree.Exists("src/dir"));
    EXPECT_EQ(StatOf(P("dest/dir")).st_ino, folder);
    EXPECT_EQ(StatOf(P("dest/dir/a.txt")).st_ino, StatOf(P("dest/dir/b.txt")).st_ino);
    EXPECT_EQ(m_tree.Read("dest/dir/locked/c.txt"), "c");
}

TEST_F(QvResultFileOpsSafetyTest, AReadOnlyTargetStays) {
    for (const Kind& kind : kCopyAndMove) {
        SCOPED_TRACE(kind.name);
        const std::string at = std::string(kind.name) + "/";
        m_tree.AddFile(at + "src/a.txt", "new");
        m_tree.AddFile(at + "src/dir/f.txt", "new");
        m_tree.AddFile(at + "dest/a.txt", "read-only");
        m_tree.AddFile(at + "dest/dir/f.txt", "read-only");
        ASSERT_EQ(chmod(P(at + "dest/a.txt").c_str(), 0444), 0);
        ASSERT_EQ(chmod(P(at + "dest/dir/f.txt").c_str(), 0444), 0);
        qvtest::FillRows(m_rows, {P(at + "src/a.txt")}, {P(at + "src/dir")});

        kind.run(Run(), Qv(P(at + "dest")), false);

        EXPECT_EQ(
            qvtest::RowOutcomes(m_rows),
            (std::vector<std::string>{P(at + "src/a.txt") + "|Failed: the target is read-only",
                                      P(at + "src/dir") + "|Failed: the target is read-only"}));
        EXPECT_EQ(m_tree.Read(at + "dest/a.txt"), "read-only");
        EXPECT_EQ(m_tree.Read(at + "dest/dir/f.txt"), "read-only");
        EXPECT_EQ(m_tree.Read(at + "src/a.txt"), "new");
        EXPECT_EQ(m_tree.Read(at + "src/dir/f.txt"), "new");
    }
}

// A search for a folder name lists a folder and a folder inside it.
TEST_F(QvResultFileOpsSafetyTest, ARowInsideAFolderTheRunMovedOrDeletedIsDoneWithIt) {
    m_tree.AddFile("src/a/sub/f.txt", "f");
    m_tree.AddFolder("dest");
    qvtest::FillRows(m_rows, {}, {P("src/a"), P("src/a/sub")});

    qv::result::MoveResults(Run(), Qv(P("dest")), false);
    EXPECT_EQ(m_delegate.events.back(), Progress("Move [1/2] Process", " Succces:2, Failed:0"));
    EXPECT_EQ(qvtest::RowOutcomes(m_rows),
              (std::vector<std::string>{P("dest/a") + "|Moved to " + P("dest/a"),
                                        P("dest/a/sub") + "|Moved to " + P("dest/a/sub")}));
    EXPECT_EQ(m_tree.List("dest"), (std::vector<std::string>{"a/", "a/sub/", "a/sub/f.txt"}));

    qv::result::DeleteResults(Run());
    EXPECT_EQ(m_delegate.events.back(), Progress("Delete [1/2] Process", " Succces:2, Failed:0"));
    EXPECT_EQ(qvtest::RowOutcomes(m_rows),
              (std::vector<std::string>{P("dest/a") + "|Deleted (deleted)",
                                        P("dest/a/sub") + "|Deleted (deleted)"}));
    EXPECT_TRUE(m_tree.List("dest").empty());
}

TEST_F(QvResultFileOpsSafetyTest, CopyStillCopiesANestedRowAsItWasAsked) {
    m_tree.AddFile("src/a/sub/f.txt", "f");
    qvtest::FillRows(m_rows, {}, {P("src/a"), P("src/a/sub")});
    qv::result::CopyResults(Run(), Qv(P("dest")), false);
    EXPECT_EQ(m_tree.Read("dest/a/sub/f.txt"), "f");
    EXPECT_EQ(m_tree.Read("dest/sub/f.txt"), "f");
}

// Escape while one large file copies: the copy stops part way, leaves nothing at the target
// and the source whole, and the progress line has said how far it was.
TEST_F(QvResultFileOpsSafetyTest, ALargeFileHearsEscapeAndLeavesNoPartialTarget) {
    qvtest::RecordingUiHost host;
    m_tree.AddFile("src/big.bin");
    constexpr off_t kSize = 9 << 20;
    ASSERT_EQ(truncate(P("src/big.bin").c_str(), kSize), 0);
    m_tree.AddFile("src/small.txt", "s");
    m_tree.AddFolder("dest");
    qvtest::FillRows(m_rows, {P("src/big.bin"), P("src/small.txt")});
    // The key press is dispatched by the pump inside the file, once its progress has shown.
    host.onDispatch = [this] {
        if (!m_delegate.rowProgress.empty())
            m_stop.Set();
    };

    const QvResultRunEnd end = qv::result::CopyResults(Run(), Qv(P("dest")), false);

    EXPECT_TRUE(end.bStopped);
    ASSERT_FALSE(m_delegate.rowProgress.empty());
    EXPECT_EQ(m_delegate.rowProgress.front(), "Copy [0/2] 4.0 MiB of 9.0 MiB");
    EXPECT_EQ(m_delegate.events, (Events{Progress("Copy [0/2] Process", " Succces:0, Failed:1")}));
    EXPECT_EQ(qvtest::RowOutcomes(m_rows),
              (std::vector<std::string>{P("src/big.bin") + "|Failed: stopped part way",
                                        P("src/small.txt") + "|Not done: stopped"}));
    EXPECT_TRUE(m_tree.List("dest").empty());
    EXPECT_EQ(StatOf(P("src/big.bin")).st_size, kSize);
}

// Another process keeps exchanging the folder of the row with a link to a folder outside
// while the row is moved: whichever the move sees, no file ends up in neither place.
TEST_F(QvResultFileOpsSafetyTest, AMoveCannotBeTurnedAgainstItsOwnFolder) {
    for (int i = 0; i < 10; ++i)
        m_tree.AddFile("outside/keep" + std::to_string(i), "keep");
    const std::vector<std::string> outside = m_tree.List("outside");
    for (int round = 0; round < 120; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 10; ++i)
            m_tree.AddFile("victim/real/f" + std::to_string(i), "v");
        m_tree.AddLink("victim/swap", "../outside");
        // A target that is there makes the move copy, then delete; else it is one rename.
        if (round % 2 == 0)
            m_tree.AddFolder("dest/real");
        else
            m_tree.AddFolder("dest");
        qvtest::FillRows(m_rows, {}, {P("victim/real")});
        {
            const qvtest::ExchangeLoop swapper(P("victim"), "real", "swap");
            ASSERT_TRUE(swapper.IsReady());
            qv::result::MoveResults(Run(), Qv(P("dest")), false);
        }

        ASSERT_EQ(m_tree.List("outside"), outside);
        for (int i = 0; i < 10; ++i) {
            const std::string name = "/f" + std::to_string(i);
            ASSERT_TRUE(m_tree.Exists("victim/real" + name) ||
                        m_tree.Exists("victim/swap" + name) || m_tree.Exists("dest/real" + name))
                << name << " is lost";
        }
        fs::remove_all(P("victim"));
        fs::remove_all(P("dest"));
    }
}

// A file row that is a folder now, and a folder row that is a file now: the copy fails before
// it makes anything.
TEST_F(QvResultFileOpsSafetyTest, AnEntryThatChangedItsKindMakesNothing) {
    m_tree.AddFile("src/was-file/inner.txt", "i");
    m_tree.AddFile("src/was-folder", "f");
    m_tree.AddFolder("dest");
    qvtest::FillRows(m_rows, {P("src/was-file")}, {P("src/was-folder")});

    qv::result::CopyResults(Run(), Qv(P("dest")), false);

    EXPECT_EQ(m_delegate.events.back(), Progress("Copy [1/2] Process", " Succces:0, Failed:2"));
    EXPECT_TRUE(m_tree.List("dest").empty());
}

// The copy is whole, but a read-only folder inside the source keeps its file: the row fails
// and says so, and nothing is lost.
TEST_F(QvResultFileOpsSafetyTest, AFolderMoveWhoseSourceStaysInPartFailsAndKeepsTheCopy) {
    m_tree.AddFile("src/dir/a.txt", "a");
    m_tree.AddFile("src/dir/ro/b.txt", "b");
    ASSERT_EQ(chmod(P("src/dir/ro").c_str(), 0555), 0);
    m_tree.AddFolder("dest/dir");
    qvtest::FillRows(m_rows, {}, {P("src/dir")});
    const std::string failure = qvtest::RunAsOrdinaryUser(m_tree.Root(), [&]() -> std::string {
        qv::result::MoveResults(Run(), Qv(P("dest")), false);
        if (m_delegate.events.back().param2 != " Succces:0, Failed:1")
            return "the row did not fail";
        const std::string outcome = qvtest::Utf8(m_rows.OutcomeText(0).View());
        if (outcome != "Failed: copied whole to " + P("dest/dir") +
                           ", but the source could not be removed whole: Permission denied")
            return "the outcome is " + outcome;
        return {};
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(m_tree.Read("dest/dir/a.txt"), "a");
    EXPECT_EQ(m_tree.Read("dest/dir/ro/b.txt"), "b");
    EXPECT_EQ(m_tree.Read("src/dir/ro/b.txt"), "b");
}

}  // namespace
