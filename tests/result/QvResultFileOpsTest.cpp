/*
 * Runs copy, move and delete over a list of result rows that point into a scratch tree, and checks
 * what the user would see as well as what is on disk. A typical test builds files under m_tree,
 * fills m_rows with file paths and then folder paths, calls one operation with Run(), and compares
 * the events m_delegate recorded, the outcome text of the rows and the tree. File rows come before
 * folder rows, and the bracketed number in an event is the zero-based row, so "[2/3]" is the last
 * of three. The rows keep their state between operations, so a second call in the same test works
 * on what the first one left.
 */
#include "result/QvResultFileOps.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "result/ResultOpsFixture.h"
#include "support/AsOrdinaryUser.h"
#include "support/RecordingUiHost.h"

namespace {

namespace fs = std::filesystem;
// The log is read once, when first asked.
const bool g_bLogOn = ::setenv("QVTRAWLIX_LOG", "1", 1) == 0;
using qvtest::Progress;
using qvtest::Qv;
using qvtest::ResultEvent;

// Adds two helpers to the shared fixture, for results that cannot be compared directly: where a
// link points, and names that carry a token which differs on each run.
class QvResultFileOpsTest : public qvtest::ResultOpsTest {
protected:
    // Reads the text stored in the link without resolving it, so it also works on a link whose
    // target does not exist. A path that is not a link throws, which fails the test.
    std::string LinkText(const std::string& relative) const {
        return fs::read_symlink(P(relative)).string();
    }
    // Names in a folder, each with its token replaced by "<token>".
    std::vector<std::string> TokenNames(const std::string& folder) const {
        std::vector<std::string> names;
        // Matches 13 to 26 upper-case hex digits at the start of a name, followed by an
        // underscore. "0123456789ABC_same.txt" becomes "<token>_same.txt"; a name without such a
        // prefix stays as it is and so shows up as a mismatch.
        const std::regex token("^[0-9A-F]{13,26}_");
        for (const auto& entry : fs::directory_iterator(P(folder)))
            names.push_back(
                std::regex_replace(entry.path().filename().string(), token, "<token>_"));
        // A directory is read in no particular order, so the names are sorted before a test
        // compares them with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A failing row must not end the run: src/missing.txt is row 1, and the folder in row 2 is still
// copied. The counts are taken after the row in hand, so they go 1/0, 1/1, 2/1.
TEST_F(QvResultFileOpsTest, CopyReportsEveryRowWithTheRunningCounts) {
    m_tree.AddFile("src/a.txt", "a");
    m_tree.AddFile("src/b.txt", "b");
    m_tree.AddFile("src/dir/c.txt", "c");
    m_tree.AddFolder("dest");
    qvtest::FillRows(m_rows, {P("src/a.txt"), P("src/missing.txt")}, {P("src/dir")});

    qv::result::CopyResults(Run(), Qv(P("dest")), false);

    EXPECT_EQ(m_delegate.events, (std::vector<ResultEvent>{
                                     Progress("Copy [0/3] Process", " Succces:1, Failed:0"),
                                     Progress("Copy [1/3] Process", " Succces:1, Failed:1"),
                                     Progress("Copy [2/3] Process", " Succces:2, Failed:1"),
                                 }));
    EXPECT_EQ(m_tree.Read("dest/a.txt"), "a");
    EXPECT_EQ(m_tree.Read("dest/dir/c.txt"), "c");
    // A copy leaves its sources in place, which sets it apart from a move.
    EXPECT_EQ(m_tree.Read("src/a.txt"), "a");
    EXPECT_TRUE(m_tree.Exists("src/dir/c.txt"));
}

// Two rows share the name same.txt. Without a token the second copy would replace the first, so
// both contents have to be found afterwards.
TEST_F(QvResultFileOpsTest, UniqueNamesGiveEachRowItsOwnToken) {
    m_tree.AddFile("one/same.txt", "1");
    m_tree.AddFile("two/same.txt", "2");
    m_tree.AddFile("one/tree/x.txt", "x");
    m_tree.AddFolder("dest");
    qvtest::FillRows(m_rows, {P("one/same.txt"), P("two/same.txt")}, {P("one/tree")});

    qv::result::CopyResults(Run(), Qv(P("dest")), true);

    EXPECT_EQ(TokenNames("dest"),
              (std::vector<std::string>{"<token>_same.txt", "<token>_same.txt", "<token>_tree"}));
    std::vector<std::string> contents;
    for (const auto& entry : fs::directory_iterator(P("dest"))) {
        // The copied folder also lies directly in dest; only the two files have contents to read.
        if (entry.is_regular_file())
            contents.push_back(m_tree.Read("dest/" + entry.path().filename().string()));
    }
    // The tokens decide the names and the directory decides the order, so neither says which copy
    // comes first.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(m_delegate.events.back(), Progress("Copy [2/3] Process", " Succces:3, Failed:0"));
}

TEST_F(QvResultFileOpsTest, TargetPathIsTheDestinationAndTheNameOrTokenAndName) {
    EXPECT_EQ(qvtest::Utf8(qv::result::MakeTargetPath(Qv("/d"), u"n.txt", false).View()),
              "/d/n.txt");
    // The separator is added even when the destination already ends in one, so "/" and "n" give
    // "//n" and not "/n".
    EXPECT_EQ(qvtest::Utf8(qv::result::MakeTargetPath(Qv("/"), u"n", false).View()), "//n");
    const std::string unique =
        qvtest::Utf8(qv::result::MakeTargetPath(Qv("/d"), u"n", true).View());
    // regex_match has to cover the whole string, so anything before "/d/" or after "_n" would fail
    // it. The path is printed on failure because it differs from run to run.
    EXPECT_TRUE(std::regex_match(unique, std::regex("/d/[0-9A-F]{13,26}_n"))) << unique;
}

// Covers the three cases of a merge: a.txt is replaced, inner.txt exists on both sides and takes
// the source's content, and kept.txt exists only in the destination and must survive.
TEST_F(QvResultFileOpsTest, WithoutUniqueNamesAFileIsReplacedAndAFolderMerged) {
    m_tree.AddFile("src/a.txt", "new");
    m_tree.AddFile("src/dir/inner.txt", "inner");
    m_tree.AddFile("dest/a.txt", "old");
    m_tree.AddFile("dest/dir/kept.txt", "kept");
    m_tree.AddFile("dest/dir/inner.txt", "stale");
    qvtest::FillRows(m_rows, {P("src/a.txt")}, {P("src/dir")});

    qv::result::CopyResults(Run(), Qv(P("dest")), false);

    EXPECT_EQ(m_delegate.events.back(), Progress("Copy [1/2] Process", " Succces:2, Failed:0"));
    EXPECT_EQ(m_tree.Read("dest/a.txt"), "new");
    EXPECT_EQ(m_tree.Read("dest/dir/inner.txt"), "inner");
    EXPECT_EQ(m_tree.Read("dest/dir/kept.txt"), "kept");
}

// The destination is one place for every row: made once before the first row, exactly as
// typed (a trailing blank is part of a name here), or every row fails alike.
TEST_F(QvResultFileOpsTest, AMissingDestinationIsMadeOnceForFilesAndFoldersAlike) {
    // "dest" is created without the blank as a decoy. If the typed "dest " were trimmed, the rows
    // would land there, and the last check would find them.
    m_tree.AddFile("src/a.txt", "a");
    m_tree.AddFile("src/dir/b.txt", "b");
    m_tree.AddFolder("dest");
    qvtest::FillRows(m_rows, {P("src/a.txt")}, {P("src/dir")});

    // Both "new" and "new/dest" are missing, so the parent has to be made as well.
    qv::result::CopyResults(Run(), Qv(P("new/dest")), false);
    qv::result::CopyResults(Run(), Qv(P("dest ")), false);

    // Each run sends two events, so index 1 is the end of the first run and index 3 the end of the
    // second.
    EXPECT_EQ(m_delegate.events[1], Progress("Copy [1/2] Process", " Succces:2, Failed:0"));
    EXPECT_EQ(m_delegate.events[3], Progress("Copy [1/2] Process", " Succces:2, Failed:0"));
    EXPECT_EQ(m_tree.Read("new/dest/a.txt"), "a");
    EXPECT_EQ(m_tree.Read("new/dest/dir/b.txt"), "b");
    EXPECT_EQ(m_tree.Read("dest /a.txt"), "a");
    EXPECT_EQ(m_tree.Read("dest /dir/b.txt"), "b");
    EXPECT_TRUE(m_tree.List("dest").empty()) << "nothing lands beside the typed name";
}

// A move is used because it is the operation that could lose the source. The three cases are a
// relative path, a path that is a file, and a path below a file; in each, the file row and the
// folder row must give the same reason.
TEST_F(QvResultFileOpsTest, ADestinationThatCannotBeUsedFailsEveryRowAlike) {
    m_tree.AddFile("src/a.txt", "a");
    m_tree.AddFile("src/dir/b.txt", "b");
    m_tree.AddFile("plain-file", "x");
    qvtest::FillRows(m_rows, {P("src/a.txt")}, {P("src/dir")});
    // Taken before the first case and compared after each one, so it catches a lost source as well
    // as anything newly made.
    const std::vector<std::string> before = m_tree.List();
    struct Case {
        std::string dest;
        std::string reason;
    } const cases[] = {
        {"relative/dest", "the destination is not a full path"},
        {P("plain-file"), "Not a directory"},
        {P("plain-file/sub"), "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dest);
        // The events of the previous case are dropped, but the rows are not refilled: a failed row
        // still holds its original path, so the next case can use it again.
        m_delegate.events.clear();
        qv::result::MoveResults(Run(), Qv(c.dest), false);
        EXPECT_EQ(m_delegate.events.back(), Progress("Move [1/2] Process", " Succces:0, Failed:2"));
        EXPECT_EQ(qvtest::RowOutcomes(m_rows),
                  (std::vector<std::string>{P("src/a.txt") + "|Failed: " + c.reason,
                                            P("src/dir") + "|Failed: " + c.reason}));
        EXPECT_EQ(m_tree.List(), before);
    }
    // A relative path would be resolved against the working directory, which lies outside what
    // m_tree lists, so it needs a check of its own.
    EXPECT_FALSE(fs::exists("relative"));
}

TEST_F(QvResultFileOpsTest, AnEmptyDestinationFailsEveryRowAndWritesNothing) {
    // Joining an empty destination, a slash and the name gives a path in the root, such as
    // "/qvtest-empty-dest.txt". The unusual names keep the checks on the root from meeting an
    // entry that is there for other reasons.
    m_tree.AddFile("src/qvtest-empty-dest.txt", "a");
    m_tree.AddFile("src/qvtest-empty-dest-dir/b.txt", "b");
    qvtest::FillRows(m_rows, {P("src/qvtest-empty-dest.txt")}, {P("src/qvtest-empty-dest-dir")});
    const std::vector<std::string> before = m_tree.List();

    qv::result::CopyResults(Run(), QvString(u""), false);
    EXPECT_EQ(m_delegate.events.back(), Progress("Copy [1/2] Process", " Succces:0, Failed:2"));
    qv::result::MoveResults(Run(), QvString(u""), false);
    EXPECT_EQ(m_delegate.events.back(), Progress("Move [1/2] Process", " Succces:0, Failed:2"));

    EXPECT_EQ(m_tree.List(), before);
    // Either one appearing in the root would be the fault.
    EXPECT_FALSE(fs::exists("/qvtest-empty-dest.txt"));
    EXPECT_FALSE(fs::exists("/qvtest-empty-dest-dir"));
}

// Copying a folder into itself could go on finding its own output, and a move would then delete
// the only complete source. Each run has one row and starts counting from zero, so three identical
// failures are expected.
TEST_F(QvResultFileOpsTest, AFolderIntoItsOwnSubtreeFailsAndNothingIsDeleted) {
    m_tree.AddFile("src/dir/a.txt", "a");
    m_tree.AddFolder("src/dir/sub");
    qvtest::FillRows(m_rows, {}, {P("src/dir")});
    const std::vector<std::string> before = m_tree.List();

    qv::result::CopyResults(Run(), Qv(P("src/dir/sub")), false);
    // With unique names the target is a new entry below src/dir/sub, which does not exist yet but
    // still lies inside the folder being moved.
    qv::result::MoveResults(Run(), Qv(P("src/dir/sub")), true);
    // The destination is the folder's own parent: the target is the folder itself.
    qv::result::MoveResults(Run(), Qv(P("src")), false);

    EXPECT_EQ(m_delegate.events,
              (std::vector<ResultEvent>{Progress("Copy [0/1] Process", " Succces:0, Failed:1"),
                                        Progress("Move [0/1] Process", " Succces:0, Failed:1"),
                                        Progress("Move [0/1] Process", " Succces:0, Failed:1")}));
    // An unchanged listing shows that the source is whole and also that no half-made copy was left
    // in src/dir/sub.
    EXPECT_EQ(m_tree.List(), before);
}

// Opening the target for writing would empty the source when both are one file, so the operation
// has to notice this before it writes.
TEST_F(QvResultFileOpsTest, AFileOntoItselfFailsAndStaysWhole) {
    m_tree.AddFile("src/a.txt", "whole");
    m_tree.AddFolder("other");
    // Gives one file two names in different folders, so comparing paths is not enough to see that
    // source and target are the same. A POSIX rename between two such names reports success and
    // does nothing, which would wrongly count as a move.
    ASSERT_EQ(::link(P("src/a.txt").c_str(), P("other/a.txt").c_str()), 0);
    qvtest::FillRows(m_rows, {P("src/a.txt")});

    qv::result::CopyResults(Run(), Qv(P("src")), false);
    qv::result::MoveResults(Run(), Qv(P("src")), false);
    // Another hard link of the same file is the same file too.
    qv::result::MoveResults(Run(), Qv(P("other")), false);

    for (const ResultEvent& event : m_delegate.events)
        EXPECT_EQ(event.param2, " Succces:0, Failed:1") << event.param1;
    // The loop above would pass on an empty list, so the number of events is checked too: one for
    // each of the three runs.
    EXPECT_EQ(m_delegate.events.size(), 3u);
    EXPECT_EQ(m_tree.Read("src/a.txt"), "whole");
    EXPECT_EQ(m_tree.Read("other/a.txt"), "whole");
}

// The links stand both in file rows and in folder rows. Following to-root would copy the whole
// file system into dest, and following dangling would fail the row, so four successes are only
// possible if the links themselves are copied.
TEST_F(QvResultFileOpsTest, LinkRowsAreCopiedAsLinksNeverFollowed) {
    m_tree.AddFile("data/file.txt", "f");
    m_tree.AddFile("data/folder/inner.txt", "i");
    m_tree.AddLink("src/to-file", P("data/file.txt"));
    m_tree.AddLink("src/to-folder", P("data/folder"));
    m_tree.AddLink("src/to-root", "/");
    m_tree.AddLink("src/dangling", P("data/none"));
    m_tree.AddFolder("dest");
    qvtest::FillRows(m_rows, {P("src/to-file"), P("src/dangling")},
                     {P("src/to-folder"), P("src/to-root")});

    qv::result::CopyResults(Run(), Qv(P("dest")), false);

    EXPECT_EQ(m_delegate.events.back(), Progress("Copy [3/4] Process", " Succces:4, Failed:0"));
    for (const char* name : {"to-file", "to-folder", "to-root", "dangling"}) {
        SCOPED_TRACE(name);
        // is_symlink looks at the entry itself and not at its target, so it holds for the dangling
        // link too.
        EXPECT_TRUE(fs::is_symlink(P(std::string("dest/") + name)));
        // The stored text must be the same on both sides; it is not resolved or rewritten for the
        // new place.
        EXPECT_EQ(LinkText(std::string("dest/") + name), LinkText(std::string("src/") + name));
    }
}

// dest/a.txt is there already and is replaced, while dest/dir is not and arrives with its
// subfolder.
TEST_F(QvResultFileOpsTest, MoveRenamesFilesAndFoldersIntoPlace) {
    m_tree.AddFile("src/a.txt", "a");
    m_tree.AddFile("src/dir/b.txt", "b");
    m_tree.AddFile("src/dir/sub/c.txt", "c");
    m_tree.AddFile("dest/a.txt", "old");
    qvtest::FillRows(m_rows, {P("src/a.txt")}, {P("src/dir")});

    qv::result::MoveResults(Run(), Qv(P("dest")), false);

    EXPECT_EQ(m_delegate.events,
              (std::vector<ResultEvent>{Progress("Move [0/2] Process", " Succces:1, Failed:0"),
                                        Progress("Move [1/2] Process", " Succces:2, Failed:0")}));
    // The full listing proves both halves of the move: the entries are under dest, and src is left
    // behind empty.
    EXPECT_EQ(m_tree.List(),
              (std::vector<std::string>{"dest/", "dest/a.txt", "dest/dir/", "dest/dir/b.txt",
                                        "dest/dir/sub/", "dest/dir/sub/c.txt", "src/"}));
    EXPECT_EQ(m_tree.Read("dest/a.txt"), "a");
}

// The row is a folder row, but what moves is the link: the link is gone from src, and the folder
// it points to keeps its content.
TEST_F(QvResultFileOpsTest, AMovedLinkRowMovesTheLink) {
    m_tree.AddFile("data/folder/inner.txt", "i");
    m_tree.AddLink("src/to-folder", P("data/folder"));
    m_tree.AddFolder("dest");
    qvtest::FillRows(m_rows, {}, {P("src/to-folder")});

    qv::result::MoveResults(Run(), Qv(P("dest")), false);

    EXPECT_EQ(m_delegate.events.back(), Progress("Move [0/1] Process", " Succces:1, Failed:0"));
    EXPECT_FALSE(m_tree.Exists("src/to-folder"));
    EXPECT_TRUE(fs::is_symlink(P("dest/to-folder")));
    EXPECT_EQ(m_tree.Read("data/folder/inner.txt"), "i");
}

// A folder merging into one that is there is copied, then deleted.
TEST_F(QvResultFileOpsTest, AMoveWhoseCopyIsIncompleteNeverDeletesTheSource) {
    m_tree.AddFile("src/dir/a.txt", "a");
    m_tree.AddFile("src/dir/locked.txt", "locked");
    // Because dest/dir exists, the move has to merge. A plain rename would not need to read
    // locked.txt and so would not bring out the failure this test needs.
    m_tree.AddFolder("dest/dir");
    // With mode 0 an ordinary user cannot read the file, so the copy of the folder stays
    // incomplete.
    ASSERT_EQ(::chmod(P("src/dir/locked.txt").c_str(), 0), 0);
    qvtest::FillRows(m_rows, {}, {P("src/dir")});
    // Root can read a file whatever its mode, so the move runs as an ordinary user. The function
    // returns an empty string when its checks hold and otherwise the text of the first one that
    // did not.
    const std::string failure = qvtest::RunAsOrdinaryUser(m_tree.Root(), [&]() -> std::string {
        qv::result::MoveResults(Run(), Qv(P("dest")), false);
        if (m_delegate.events.size() != 1 ||
            m_delegate.events[0].param2 != " Succces:0, Failed:1") {
            return "the row did not fail";
        }
        // a.txt matters as much as locked.txt: it can be copied without trouble, but must not be
        // deleted while another entry of the folder is missing from the copy.
        if (!fs::exists(P("src/dir/a.txt")) || !fs::exists(P("src/dir/locked.txt")))
            return "the source lost entries";
        return {};
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(m_tree.Read("src/dir/a.txt"), "a");
}

// A rename cannot cross file systems, so here files, links and folders have to be copied to the
// other side and then removed from the source.
TEST_F(QvResultFileOpsTest, FilesAndLinksMoveAcrossFileSystems) {
    struct stat here {};
    struct stat shm {};
    // Equal device numbers would mean that /dev/shm is the same file system and that a rename
    // would do, so the test would prove nothing. It is skipped then, and also when /dev/shm is
    // missing or not writable.
    if (::stat(m_tree.Root().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 ||
        here.st_dev == shm.st_dev || ::access("/dev/shm", W_OK) != 0) {
        GTEST_SKIP() << "no second writable file system at /dev/shm";
    }
    std::string pattern = "/dev/shm/qvtest-XXXXXX";
    // mkdtemp writes the name it chose over the X characters, so it needs the string's own buffer;
    // afterwards pattern holds the real path.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string other = pattern;
    m_tree.AddFile("src/a.txt", "across");
    // The target is relative and does not exist, so this row can only succeed if the link is
    // recreated from its text.
    m_tree.AddLink("src/link", "somewhere/else");
    m_tree.AddFile("src/dir/inner.txt", "inner");
    // A mode that a new folder does not normally get, so finding it at the destination shows that
    // it was carried over.
    ASSERT_EQ(::chmod(P("src/dir").c_str(), 0700), 0);
    qvtest::FillRows(m_rows, {P("src/a.txt"), P("src/link")}, {P("src/dir")});

    qv::result::MoveResults(Run(), Qv(other), false);

    EXPECT_EQ(m_delegate.events.back(), Progress("Move [2/3] Process", " Succces:3, Failed:0"));
    EXPECT_TRUE(m_tree.List("src").empty());
    std::ifstream in(other + "/a.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "across");
    EXPECT_EQ(fs::read_symlink(other + "/link").string(), "somewhere/else");
    struct stat st {};
    ASSERT_EQ(::stat((other + "/dir/inner.txt").c_str(), &st), 0);
    // Reuses st: the call before it only proves that inner.txt arrived, and this one fetches the
    // folder's own mode.
    ASSERT_EQ(::stat((other + "/dir").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Row 2 is the folder, after the two files. Its path column must now name the new place, so
    // that a later operation finds it there.
    EXPECT_EQ(qvtest::Utf8(m_rows.GetItemText(2, IQvResultRowSource::kFullPathColumn)),
              other + "/dir");
    // This folder lies outside m_tree, so the test removes it itself.
    fs::remove_all(other);
}

// Deleted rows stay in the list, so the second run again has two rows. Its counts start from zero
// and end at two failures.
TEST_F(QvResultFileOpsTest, DeleteRemovesEveryRowAndASecondDeleteFailsThemAll) {
    m_tree.AddFile("src/a.txt", "a");
    m_tree.AddFile("src/dir/b.txt", "b");
    m_tree.AddFile("src/dir/sub/c.txt", "c");
    qvtest::FillRows(m_rows, {P("src/a.txt")}, {P("src/dir")});

    qv::result::DeleteResults(Run());
    qv::result::DeleteResults(Run());

    EXPECT_EQ(m_delegate.events,
              (std::vector<ResultEvent>{Progress("Delete [0/2] Process", " Succces:1, Failed:0"),
                                        Progress("Delete [1/2] Process", " Succces:2, Failed:0"),
                                        Progress("Delete [0/2] Process", " Succces:0, Failed:1"),
                                        Progress("Delete [1/2] Process", " Succces:0, Failed:2")}));
    EXPECT_EQ(m_tree.List(), (std::vector<std::string>{"src/"}));
}

// One link stands in a file row and one in a folder row. Removing the folder link as a tree would
// empty data/folder, so the contents behind both links are read afterwards.
TEST_F(QvResultFileOpsTest, DeletingALinkRowRemovesTheLinkNotWhatItPointsTo) {
    m_tree.AddFile("data/folder/inner.txt", "i");
    m_tree.AddFile("data/file.txt", "f");
    m_tree.AddLink("src/to-folder", P("data/folder"));
    m_tree.AddLink("src/to-file", P("data/file.txt"));
    qvtest::FillRows(m_rows, {P("src/to-file")}, {P("src/to-folder")});

    qv::result::DeleteResults(Run());

    EXPECT_EQ(m_delegate.events.back(), Progress("Delete [1/2] Process", " Succces:2, Failed:0"));
    EXPECT_FALSE(m_tree.Exists("src/to-folder"));
    EXPECT_FALSE(m_tree.Exists("src/to-file"));
    EXPECT_EQ(m_tree.Read("data/folder/inner.txt"), "i");
    EXPECT_EQ(m_tree.Read("data/file.txt"), "f");
}

TEST_F(QvResultFileOpsTest, AStopEndsTheRunAfterTheRowInHand) {
    m_tree.AddFile("src/a.txt");
    m_tree.AddFile("src/b.txt");
    m_tree.AddFile("src/c.txt");
    qvtest::FillRows(m_rows, {P("src/a.txt"), P("src/b.txt"), P("src/c.txt")});
    // The stop is set while the event of the first row is being delivered, when a.txt is already
    // gone. The run has to look at the stop before it starts b.txt.
    m_delegate.onEvent = [this](const ResultEvent&) { m_stop.Set(); };

    const QvResultRunEnd end = qv::result::DeleteResults(Run());

    EXPECT_EQ(m_delegate.events,
              (std::vector<ResultEvent>{Progress("Delete [0/3] Process", " Succces:1, Failed:0")}));
    EXPECT_TRUE(end.bStopped);
    EXPECT_FALSE(m_tree.Exists("src/a.txt"));
    EXPECT_TRUE(m_tree.Exists("src/b.txt"));
    EXPECT_TRUE(m_tree.Exists("src/c.txt"));
    // The row that was done keeps its outcome, and the rows not reached say so instead of counting
    // as failed.
    EXPECT_EQ(qvtest::RowOutcomes(m_rows),
              (std::vector<std::string>{P("src/a.txt") + "|Deleted (deleted)",
                                        P("src/b.txt") + "|Not done: stopped",
                                        P("src/c.txt") + "|Not done: stopped"}));
    // A stopped run still sends its closing counts, and they cover only the row that was done: one
    // success, no failure.
    EXPECT_EQ(m_delegate.results, std::vector<std::string>{" Succces:1, Failed:0"});
}

// A stop that comes once every row is done stops nothing.
TEST_F(QvResultFileOpsTest, AStopAfterTheLastRowIsACompleteRun) {
    m_tree.AddFile("src/a.txt");
    qvtest::FillRows(m_rows, {P("src/a.txt")});
    m_delegate.onEvent = [this](const ResultEvent&) { m_stop.Set(); };
    EXPECT_FALSE(qv::result::DeleteResults(Run()).bStopped);
}

TEST_F(QvResultFileOpsTest, EveryRowShowsWhatBecameOfItAndEveryFailureIsLogged) {
    m_tree.AddFile("src/a.txt", "a");
    m_tree.AddFile("src/dir/b.txt", "b");
    m_tree.AddFolder("copies");
    m_tree.AddFolder("moved");
    qvtest::FillRows(m_rows, {P("src/a.txt"), P("src/missing.txt")}, {P("src/dir")});

    // The checks on the log below mean nothing unless the variable that turns it on was set.
    ASSERT_TRUE(g_bLogOn);
    testing::internal::CaptureStderr();
    qv::result::CopyResults(Run(), Qv(P("copies")), false);
    // Taken between the two runs, because the move writes its own outcomes over those of the copy.
    const std::vector<std::string> copied = qvtest::RowOutcomes(m_rows);
    qv::result::MoveResults(Run(), Qv(P("moved")), false);
    const std::string log = testing::internal::GetCapturedStderr();

    // After a copy the row still names the source; only the outcome names the copy. The move below
    // therefore starts from src again and not from copies.
    EXPECT_EQ(copied, (std::vector<std::string>{
                          P("src/a.txt") + "|Copied to " + P("copies/a.txt"),
                          P("src/missing.txt") + "|Failed: No such file or directory",
                          P("src/dir") + "|Copied to " + P("copies/dir"),
                      }));
    // The next operation works on where the entries are now; a failed row keeps its place.
    EXPECT_EQ(qvtest::RowOutcomes(m_rows),
              (std::vector<std::string>{
                  P("moved/a.txt") + "|Moved to " + P("moved/a.txt"),
                  P("src/missing.txt") + "|Failed: No such file or directory",
                  P("moved/dir") + "|Moved to " + P("moved/dir"),
              }));
    EXPECT_EQ(m_delegate.results,
              (std::vector<std::string>{" Succces:2, Failed:1", " Succces:2, Failed:1"}));
    for (const char* operation : {"Copy", "Move"}) {
        // The row number in the log is zero-based as well: the missing file is the second row and
        // is logged as Row:1. The same line is expected once for each operation, with only the
        // operation's name changed.
        const std::string line = std::string("]:") + operation +
                                 " Failed:[Row:1, Path:" + P("src/missing.txt") +
                                 ", Reason:No such file or directory]\n";
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    }
}

// A deleted row stays listed, marked, and every later operation fails it at once.
TEST_F(QvResultFileOpsTest, ARowDeletedEarlierFailsAtOnce) {
    m_tree.AddFile("src/a.txt", "a");
    m_tree.AddFolder("dest");
    qvtest::FillRows(m_rows, {P("src/a.txt")});
    qv::result::DeleteResults(Run());
    // A new file of the same name is not the one the row listed.
    m_tree.AddFile("src/a.txt", "new");
    // Drops the event of the first delete, so the list below holds just the three later runs.
    m_delegate.events.clear();

    qv::result::CopyResults(Run(), Qv(P("dest")), false);
    qv::result::MoveResults(Run(), Qv(P("dest")), false);
    qv::result::DeleteResults(Run());

    EXPECT_EQ(m_delegate.events,
              (std::vector<ResultEvent>{Progress("Copy [0/1] Process", " Succces:0, Failed:1"),
                                        Progress("Move [0/1] Process", " Succces:0, Failed:1"),
                                        Progress("Delete [0/1] Process", " Succces:0, Failed:1")}));
    EXPECT_EQ(qvtest::RowOutcomes(m_rows),
              std::vector<std::string>{P("src/a.txt") + "|Failed: deleted earlier (deleted)"});
    // None of the three operations may touch the new file: it was not copied or moved to dest, and
    // it was not deleted.
    EXPECT_EQ(m_tree.Read("src/a.txt"), "new");
    EXPECT_TRUE(m_tree.List("dest").empty());
}

// With no rows there is no progress to report, but each run still sends its closing counts, so
// whoever waits for the result gets one.
TEST_F(QvResultFileOpsTest, AnOperationOnAnEmptyListStillReportsItsCounts) {
    m_tree.AddFolder("dest");
    qv::result::CopyResults(Run(), Qv(P("dest")), false);
    qv::result::DeleteResults(Run());
    EXPECT_TRUE(m_delegate.events.empty());
    EXPECT_EQ(m_delegate.results,
              (std::vector<std::string>{" Succces:0, Failed:0", " Succces:0, Failed:0"}));
}

// Escape while a folder row is being copied for a move: the copy stops part way, so the source
// must stay whole and the row count as failed.
TEST_F(QvResultFileOpsTest, AStopDuringAFolderMoveKeepsTheWholeSource) {
    qvtest::RecordingUiHost host;
    // Enough files that the copy pumps events while it is still inside the first row; the
    // assertion on m_stop checks that it did.
    for (int i = 0; i < 300; ++i)
        m_tree.AddFile("src/tree/f" + std::to_string(i), "x");
    m_tree.AddFile("src/later/l.txt", "l");
    // An existing dest/tree forces the merge, which copies file by file and can be interrupted. A
    // rename would be over in one step.
    m_tree.AddFolder("dest/tree");
    qvtest::FillRows(m_rows, {}, {P("src/tree"), P("src/later")});
    // The stop arrives from an event pumped during the copy, not from the progress event of a
    // finished row as in the earlier stop tests.
    host.onDispatch = [this] { m_stop.Set(); };

    qv::result::MoveResults(Run(), Qv(P("dest")), false);

    ASSERT_TRUE(m_stop.IsSet()) << "the copy never pumped";
    std::size_t nLeft = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(P("src/tree")))
        ++nLeft;
    // Some files may already be in dest/tree, but the source must still hold all 300, because
    // nothing is deleted until the copy is complete.
    EXPECT_EQ(nLeft, 300u);
    EXPECT_EQ(m_tree.Read("src/later/l.txt"), "l") << "no row after the stop";
    EXPECT_FALSE(m_tree.Exists("dest/later"));
    ASSERT_FALSE(m_delegate.events.empty());
    EXPECT_EQ(m_delegate.events.front(), Progress("Move [0/2] Process", " Succces:0, Failed:1"));
    // The two texts differ on purpose: the first row was begun and broken off, so it failed, while
    // the second was not begun at all.
    EXPECT_EQ(qvtest::RowOutcomes(m_rows),
              (std::vector<std::string>{P("src/tree") + "|Failed: stopped part way",
                                        P("src/later") + "|Not done: stopped"}));
}

TEST_F(QvResultFileOpsTest, EventsArePumpedAtMostOncePerFrameAndOnceAtTheEnd) {
    qvtest::RecordingUiHost host;
    for (int i = 0; i < 200; ++i)
        m_tree.AddFile("src/f" + std::to_string(i));
    std::vector<std::string> files;
    for (int i = 0; i < 200; ++i)
        files.push_back(P("src/f" + std::to_string(i)));
    qvtest::FillRows(m_rows, files);

    qv::result::DeleteResults(Run());

    // Progress events are not thinned out: each of the 200 rows sends one. Only the pumping of the
    // host's events is limited.
    EXPECT_EQ(m_delegate.events.size(), 200u);
    EXPECT_GE(host.nDispatched, 1);
    // The number of pumps depends on how fast the rows go, so only bounds are checked: at least
    // one, but fewer than one for each row.
    EXPECT_LT(host.nDispatched, 200);
    EXPECT_EQ(m_delegate.events.back(),
              Progress("Delete [199/200] Process", " Succces:200, Failed:0"));
}

TEST_F(QvResultFileOpsTest, NamesThatAreNotUtf8KeepTheirBytes) {
    // The byte E9 followed by a dot is not valid UTF-8, and FF does not occur in UTF-8 at all. A
    // conversion that put a replacement character in their place would look for a name that does
    // not exist.
    m_tree.AddFile("src/caf\xE9.txt", "latin-1");
    m_tree.AddFile("src/dir\xFF/inner", "i");
    m_tree.AddFolder("dest");
    qvtest::FillRows(m_rows, {P("src/caf\xE9.txt")}, {P("src/dir\xFF")});

    qv::result::CopyResults(Run(), Qv(P("dest")), false);
    EXPECT_EQ(m_tree.Read("dest/caf\xE9.txt"), "latin-1");
    EXPECT_EQ(m_tree.Read("dest/dir\xFF/inner"), "i");
    // The delete takes its paths from the same rows, so the original bytes have to come back for
    // this operation too.
    qv::result::DeleteResults(Run());

    EXPECT_EQ(m_delegate.events.back(), Progress("Delete [1/2] Process", " Succces:2, Failed:0"));
    EXPECT_FALSE(m_tree.Exists("src/caf\xE9.txt"));
    EXPECT_FALSE(m_tree.Exists("src/dir\xFF"));
}

TEST_F(QvResultFileOpsTest, WithoutADelegateNothingIsSentAndTheWorkIsDone) {
    m_tree.AddFile("src/a.txt");
    qvtest::FillRows(m_rows, {P("src/a.txt")});
    // Both pointers of the run are null, so there is nobody to notify, yet the row must still be
    // deleted.
    qv::result::DeleteResults(QvResultRun{m_rows, nullptr, nullptr});
    EXPECT_FALSE(m_tree.Exists("src/a.txt"));
}

}  // namespace
