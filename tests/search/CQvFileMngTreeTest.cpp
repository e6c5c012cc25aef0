/*
 * Tests copying, deleting and making folder trees with CQvFileMng on real temporary trees. Copy
 * and Delete wrap the calls, and the outcome is read back with TempTree::List, which marks folders
 * with a trailing slash, and by reading files, whose content in the named trees is their own path.
 * Many cases run the call under a difficulty: links, missing permissions, few descriptors, a set
 * stop event or another process changing the tree. The pump test then runs the long loops under a
 * recording UI host and bounds how often they dispatch.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "foundation/QvEvent.h"
#include "foundation/QvPath.h"
#include "search/CQvFileMng.h"
#include "support/AsOrdinaryUser.h"
#include "support/ExchangeLoop.h"
#include "support/NamedTrees.h"
#include "support/RecordingUiHost.h"
#include "support/ScopedFileLimit.h"
#include "support/TempTree.h"

namespace {

using qv::FromNativePath;
using qvtest::Named;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

bool Copy(const std::string& source, const std::string& destination,
          const QvEvent* pStop = nullptr) {
    return CQvFileMng().CopyTree(FromNativePath(source), FromNativePath(destination), pStop);
}

// The last argument asks DeleteTree to let the UI dispatch while it works. The pump test below
// also runs it with false.
bool Delete(const std::string& folder, const QvEvent* pStop = nullptr) {
    return CQvFileMng().DeleteTree(FromNativePath(folder), pStop, true);
}

// readlink writes no terminating null, so the string is built from the returned length. Anything
// that is not a link gives "(no link)", which lets a test check that a link has been replaced.
std::string LinkText(const std::string& path) {
    char buffer[4096];
    const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
    return n < 0 ? std::string("(no link)") : std::string(buffer, static_cast<std::size_t>(n));
}

// Every file of the named tree at holds its path below at.
void ExpectContents(const qvtest::TempTree& tree, Named name, const std::string& at) {
    for (const std::string& file : qvtest::Files(name))
        EXPECT_EQ(tree.Read(at + "/" + file), file);
}

TEST(CQvFileMngCopyTreeTest, CopiesEveryNameHiddenOnesToo) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Basic, "src");
    // Neither out nor out/deep exists yet, so the copy has to make the parents of its destination
    // too.
    EXPECT_TRUE(Copy(tree.Path("src"), tree.Path("out/deep/copy")));
    EXPECT_THAT(tree.List("out/deep/copy"), ElementsAreArray(qvtest::Entries(Named::Basic)));
    ExpectContents(tree, Named::Basic, "out/deep/copy");
    EXPECT_THAT(tree.List("src"), ElementsAreArray(qvtest::Entries(Named::Basic)));
}

TEST(CQvFileMngCopyTreeTest, OverwritesExistingFilesAndKeepsOthers) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Basic, "src");
    // The old content is longer than the new "note.txt". A copy that wrote over it without cutting
    // the file would leave the old tail behind.
    tree.AddFile("dst/note.txt", "old and longer content");
    tree.AddFile("dst/mine.txt", "mine");
    EXPECT_TRUE(Copy(tree.Path("src"), tree.Path("dst")));
    EXPECT_EQ(tree.Read("dst/note.txt"), "note.txt");
    EXPECT_EQ(tree.Read("dst/mine.txt"), "mine");
}

TEST(CQvFileMngCopyTreeTest, ADestinationInsideTheSourceFailsAndCopiesNothing) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Basic, "src");
    tree.AddLink("alias", "src");
    const auto before = tree.List();
    // A copy into its own source would meet its own output and go on copying it. Two of these
    // paths hide where they lead: alias/inner resolves to src/inner, and src/sub/../Src/x goes up
    // and comes back down inside src. Comparing the path texts is therefore not enough.
    struct Case {
        const char* what;
        std::string destination;
    } const cases[] = {
        {"the source itself", tree.Path("src")},
        {"a new folder inside", tree.Path("src/sub/new/copy")},
        {"through a link", tree.Path("alias/inner")},
        {"back up and in again", tree.Path("src/sub/../Src/x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Copy(tree.Path("src"), c.destination));
        // The whole tree is compared, so even an empty src/sub/new made on the way to the
        // destination would fail the test.
        EXPECT_THAT(tree.List(), ElementsAreArray(before));
    }
}

// Nothing is made before the source is open: a source that is gone, or a file now, leaves no
// empty folder behind.
TEST(CQvFileMngCopyTreeTest, ASourceThatIsNoFolderFailsAndMakesNothing) {
    qvtest::TempTree tree;
    tree.AddFile("file", "f");
    EXPECT_FALSE(Copy(tree.Path("missing"), tree.Path("made")));
    // errno is read straight after the failed copy, so CopyTree must not let its own cleanup
    // overwrite the value of the call that failed.
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(Copy(tree.Path("file"), tree.Path("made")));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_THAT(tree.List(), ElementsAre("file"));
}

// As cp -rp: the folders the copy makes get the mode and times of theirs once their contents
// are in; a folder that was there keeps its own.
TEST(CQvFileMngCopyTreeTest, FoldersTheCopyMakesKeepTheModeAndTimesOfTheirSources) {
    qvtest::TempTree tree;
    tree.AddFile("src/sub/f.txt", "f");
    tree.AddFolder("into/src");
    ASSERT_EQ(chmod(tree.Path("src/sub").c_str(), 0750), 0);
    ASSERT_EQ(chmod(tree.Path("src").c_str(), 0700), 0);
    // The first entry is the access time, the second the modification time, and only the second is
    // checked later. The times are set once the contents are in place, because adding an entry to
    // a folder would change its modification time again.
    const timespec times[2] = {{1000000000, 0}, {1200000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, tree.Path("src/sub").c_str(), times, 0), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, tree.Path("src").c_str(), times, 0), 0);
    ASSERT_EQ(chmod(tree.Path("into/src").c_str(), 0755), 0);

    EXPECT_TRUE(Copy(tree.Path("src"), tree.Path("made")));
    // into/src already exists with another mode than its source, while into/src/sub does not. One
    // copy thus covers both rules, for a folder that was there and for one the copy makes.
    EXPECT_TRUE(Copy(tree.Path("src"), tree.Path("into/src")));

    struct Case {
        const char* path;
        unsigned mode;
        time_t mtime;
    } const cases[] = {
        {"made", 0700, 1200000000},
        {"made/sub", 0750, 1200000000},
        {"into/src/sub", 0750, 1200000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        struct stat st {};
        ASSERT_EQ(stat(tree.Path(c.path).c_str(), &st), 0);
        // The mask drops the file type bits that st_mode also carries and keeps the permission
        // bits.
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(st.st_mtim.tv_sec, c.mtime);
    }
    struct stat kept {};
    ASSERT_EQ(stat(tree.Path("into/src").c_str(), &kept), 0);
    // Only the mode is compared here. The copy adds sub to this folder, so its modification time
    // changes in any case.
    EXPECT_EQ(kept.st_mode & 07777, 0755u);
}

// The Windows copy refuses a read-only destination: the file stays and the copy fails.
TEST(CQvFileMngCopyTreeTest, AReadOnlyFileInTheTargetStays) {
    qvtest::TempTree tree;
    tree.AddFile("src/f.txt", "new");
    tree.AddFile("dst/f.txt", "read-only");
    // Mode 0444 does not by itself protect the file: renaming another file over it needs write
    // permission on the folder only, and root may write to it anyway. The copy has to look at the
    // mode before it replaces anything.
    ASSERT_EQ(chmod(tree.Path("dst/f.txt").c_str(), 0444), 0);
    EXPECT_FALSE(Copy(tree.Path("src"), tree.Path("dst")));
    EXPECT_EQ(tree.Read("dst/f.txt"), "read-only");
}

TEST(CQvFileMngCopyTreeTest, TheDestinationIsNamedExactlyAsGiven) {
    qvtest::TempTree tree;
    tree.AddFile("src/f.txt", "f");
    tree.AddFolder("dst");
    // The blank is part of the name, so "dst " is another folder than dst. MakeDirs differs: it
    // cuts trailing blanks, as its own test shows.
    EXPECT_TRUE(Copy(tree.Path("src"), tree.Path("dst ")));
    EXPECT_EQ(tree.Read("dst /f.txt"), "f");
    EXPECT_THAT(tree.List("dst"), IsEmpty());
}

TEST(CQvFileMngCopyTreeTest, ASetStopSignalCopiesNothing) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Basic, "src");
    // The event is constructed already set, so the copy has to look at it before it copies its
    // first entry.
    QvEvent stop(true);
    EXPECT_FALSE(Copy(tree.Path("src"), tree.Path("dst"), &stop));
    EXPECT_THAT(tree.List("dst"), IsEmpty());
}

TEST(CQvFileMngCopyTreeTest, LinksAreCopiedAsLinksNeverFollowed) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Links, "src");
    // Followed, this one alone would copy the whole file system.
    tree.AddLink("src/real/to-root", "/");
    EXPECT_TRUE(Copy(tree.Path("src"), tree.Path("dst")));
    EXPECT_THAT(tree.List("dst"), ElementsAreArray(tree.List("src")));
    // The link text has to be the same as in the source, not adjusted to the new place. A relative
    // link that stays inside the tree then leads to the matching place in the copy.
    for (const char* link :
         {"real/back", "real/self", "real/to-root", "elsewhere", "dangling.txt", "file-link.txt"}) {
        SCOPED_TRACE(link);
        EXPECT_EQ(LinkText(tree.Path(std::string("dst/") + link)),
                  LinkText(tree.Path(std::string("src/") + link)));
    }
}

TEST(CQvFileMngCopyTreeTest, ALinkAsTheSourceIsFollowed) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Basic, "src");
    tree.AddLink("alias", "src");
    // Only the source path itself is followed when it is a link; links met below it are copied as
    // links.
    EXPECT_TRUE(Copy(tree.Path("alias"), tree.Path("dst")));
    EXPECT_THAT(tree.List("dst"), ElementsAreArray(qvtest::Entries(Named::Basic)));
}

TEST(CQvFileMngCopyTreeTest, TheTargetIsNeverWrittenThroughALink) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Basic, "src");
    tree.AddFile("outside/precious.txt", "keep");
    // Link targets are relative to the folder holding the link, so both of these lead to the
    // outside folder. The source has a folder sub and a file x, which meet one link each.
    tree.AddLink("into-folder/sub", "../outside");
    tree.AddLink("into-file/x", "../outside/precious.txt");
    // A folder cannot be copied into a link; a file replaces the link itself.
    EXPECT_FALSE(Copy(tree.Path("src"), tree.Path("into-folder")));
    EXPECT_TRUE(Copy(tree.Path("src"), tree.Path("into-file")));
    EXPECT_THAT(tree.List("outside"), ElementsAre("precious.txt"));
    EXPECT_EQ(tree.Read("outside/precious.txt"), "keep");
    // x is now a plain file with the source's content. Opening the link for writing would have put
    // that content into precious.txt instead.
    EXPECT_EQ(tree.Read("into-file/x"), "x");
    EXPECT_EQ(LinkText(tree.Path("into-file/x")), "(no link)");
}

TEST(CQvFileMngCopyTreeTest, NamedPipesAreMadeNotOpened) {
    qvtest::TempTree tree;
    tree.AddFile("src/a.txt", "a");
    // Opening a pipe for reading waits until someone opens it for writing. Nobody does here, so a
    // copy that treated it as a file would hang.
    ASSERT_EQ(mkfifo(tree.Path("src/pipe").c_str(), 0640), 0);
    EXPECT_TRUE(Copy(tree.Path("src"), tree.Path("dst")));
    struct stat st {};
    ASSERT_EQ(lstat(tree.Path("dst/pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(tree.Read("dst/a.txt"), "a");
}

TEST(CQvFileMngCopyTreeTest, DeepAndWideTreesAreCopiedWhole) {
    for (const Named name : {Named::Deep, Named::Wide}) {
        SCOPED_TRACE(name == Named::Deep ? "deep" : "wide");
        qvtest::TempTree tree;
        qvtest::Build(tree, name, "src");
        // Lowered after the tree is built, so it bears on the copy. The deep tree has more levels
        // than this allows descriptors, so a copy that kept a folder open on each level would run
        // out.
        const qvtest::ScopedFileLimit limit(64);
        ASSERT_TRUE(limit.IsLowered());
        EXPECT_TRUE(Copy(tree.Path("src"), tree.Path("dst")));
        EXPECT_EQ(tree.List("dst"), qvtest::Entries(name));
        ExpectContents(tree, name, "dst");
    }
}

TEST(CQvFileMngCopyTreeTest, WhatCannotBeReadEndsTheCopyAndWhatWasCopiedIsWhole) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Perms, "src");
    tree.AddFolder("dst");
    const std::string failure = qvtest::RunAsOrdinaryUser(tree.Root(), [&]() -> std::string {
        if (Copy(tree.Path("src"), tree.Path("dst")))
            return "the copy reported success";
        // How much was copied before the failure depends on the listing order, so no fixed list is
        // expected. Whatever is there must be whole: each file has to hold its own path, and no
        // name with "qvcopy", the mark of a temporary file, may be left.
        for (const std::string& entry : tree.List("dst")) {
            if (entry.find("qvcopy") != std::string::npos)
                return "a temporary file was left: " + entry;
            if (entry.back() != '/' && tree.Read("dst/" + entry) != entry)
                return "a copied file is not whole: " + entry;
        }
        return {};
    });
    EXPECT_EQ(failure, "");
}

TEST(CQvFileMngDeleteTreeTest, DeletesEverythingHiddenNamesTooAndKeepsTheFolder) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Basic, "f");
    EXPECT_TRUE(Delete(tree.Path("f")));
    // The folder passed in stays and is empty; only what is below it goes.
    EXPECT_THAT(tree.List(), ElementsAre("f/"));
}

TEST(CQvFileMngDeleteTreeTest, FilesAndMissingPathsAreRefused) {
    qvtest::TempTree tree;
    tree.AddFile("plain.txt", "x");
    EXPECT_FALSE(Delete(tree.Path("plain.txt")));
    EXPECT_FALSE(Delete(tree.Path("missing")));
    EXPECT_EQ(tree.Read("plain.txt"), "x");
}

TEST(CQvFileMngDeleteTreeTest, LinksAreRemovedNeverFollowed) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Links, "f");
    tree.AddFile("outside/precious.txt", "keep");
    tree.AddLink("f/to-outside", "../outside");
    tree.AddLink("f/to-file", "../outside/precious.txt");
    tree.AddLink("f/to-root", "/");
    EXPECT_TRUE(Delete(tree.Path("f")));
    // The links are gone from f, while the folder and the file they led to are untouched. Deleting
    // must therefore act on the link itself and not on what it resolves to.
    EXPECT_THAT(tree.List(), ElementsAre("f/", "outside/", "outside/precious.txt"));
    EXPECT_EQ(tree.Read("outside/precious.txt"), "keep");
}

TEST(CQvFileMngDeleteTreeTest, ALinkAsTheFolderIsRefusedHoweverItIsWritten) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Basic, "target");
    tree.AddLink("linked-root", "target");
    // A trailing separator or "/." makes the system resolve the link, so a check on the path as
    // written would see an ordinary folder. These endings have to be taken off, repeated and mixed
    // ones too, before the last name is tested for being a link.
    for (const char* written : {"linked-root", "linked-root/", "linked-root//", "linked-root/.",
                                "linked-root/./", "linked-root/./.", "linked-root//.//"}) {
        SCOPED_TRACE(written);
        EXPECT_FALSE(Delete(tree.Path(written)));
        EXPECT_THAT(tree.List("target"), ElementsAreArray(qvtest::Entries(Named::Basic)));
    }
}

TEST(CQvFileMngDeleteTreeTest, ASetStopSignalDeletesNothing) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Basic, "f");
    QvEvent stop(true);
    // Like the copy, the delete has to look at the event before its first entry, since nothing may
    // be missing afterwards.
    EXPECT_FALSE(Delete(tree.Path("f"), &stop));
    EXPECT_THAT(tree.List("f"), ElementsAreArray(qvtest::Entries(Named::Basic)));
}

TEST(CQvFileMngDeleteTreeTest, DeepAndWideTreesAreDeletedWhole) {
    for (const Named name : {Named::Deep, Named::Wide}) {
        SCOPED_TRACE(name == Named::Deep ? "deep" : "wide");
        qvtest::TempTree tree;
        qvtest::Build(tree, name, "f");
        const qvtest::ScopedFileLimit limit(64);
        ASSERT_TRUE(limit.IsLowered());
        EXPECT_TRUE(Delete(tree.Path("f")));
        EXPECT_THAT(tree.List(), ElementsAre("f/"));
    }
}

TEST(CQvFileMngDeleteTreeTest, WhatCannotBeDeletedStaysTheRestGoesAndTheResultIsFalse) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Perms, "f");
    const std::string failure = qvtest::RunAsOrdinaryUser(tree.Root(), [&]() -> std::string {
        // Both failures lie one level down, below a folder whose own loop goes on.
        return Delete(tree.Path("f")) ? "the delete reported success" : "";
    });
    EXPECT_EQ(failure, "");
    // Removing a name needs write permission on the folder that holds it, not on the file. So
    // readonly/c.txt stays, closed cannot be read to empty it, and the rest, locked.txt included,
    // is gone.
    EXPECT_THAT(tree.List("f"),
                ElementsAre("closed/", "closed/b.txt", "readonly/", "readonly/c.txt"));
}

// Another process that can write inside the tree keeps exchanging a subfolder with a link
// to a folder outside it while the tree is deleted.
TEST(CQvFileMngDeleteTreeTest, AFolderSwappedForALinkNeverLeadsOutside) {
    qvtest::TempTree tree;
    for (int i = 0; i < 20; ++i)
        tree.AddFile("outside/keep" + std::to_string(i), "keep");
    const std::vector<std::string> outside = tree.List("outside");
    // Whether the exchange falls between a check and its use is a matter of chance, so the race is
    // run many times over.
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 20; ++i) {
            tree.AddFile("victim/sub/f" + std::to_string(i));
            tree.AddFile("victim/sub/deeper/g" + std::to_string(i));
        }
        tree.AddLink("victim/swap", "../outside");
        {
            // The inner block limits the swapper to this one delete, so that it has ended before
            // the outside folder is checked and the rest is cleared.
            const qvtest::ExchangeLoop swapper(tree.Path("victim"), "sub", "swap");
            ASSERT_TRUE(swapper.IsReady());
            // The result is not checked, because it depends on what the swapper had in place at
            // each moment. Only the outside folder counts.
            Delete(tree.Path("victim"));
        }
        ASSERT_EQ(tree.List("outside"), outside);
        // Clears what the raced delete may have left, now without interference, so that the next
        // round can make the same names again.
        Delete(tree.Path("victim"));
        unlink(tree.Path("victim/swap").c_str());
    }
}

TEST(CQvFileMngTreePumpTest, EveryLongLoopDispatchesAtMostOncePerFrameAndOnceAtTheEnd) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Wide, "src");
    qvtest::RecordingUiHost host;
    CQvFileMng mng;
    const QvString root = FromNativePath(tree.Path("src"));
    const QvString a = FromNativePath(tree.Path("a"));
    const QvStringArray none;
    QvStringArray files, folders;
    struct Case {
        const char* what;
        std::function<void()> run;
    } const cases[] = {
        {"walk", [&] { mng.FindFiles(&root, &files, &folders, &none, &none, &none, true); }},
        {"copy", [&] { mng.CopyTree(root, a, nullptr); }},
        {"delete", [&] { mng.DeleteTree(a, nullptr, true); }},
        {"copy again", [&] { mng.CopyTree(root, a, nullptr); }},
        {"delete not asked to pump", [&] { mng.DeleteTree(a, nullptr, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = host.nDispatched;
        const auto start = std::chrono::steady_clock::now();
        c.run();
        // Whole frames that passed during the run; the division rounds down, so a run shorter than
        // one frame gives 0.
        const auto frames = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count() /
                            IQvUiHost::kFrameMilliseconds;
        // Thousands of entries, yet one dispatch per frame at most, and the final one.
        EXPECT_GE(host.nDispatched - before, 1);
        // The extra 3 leaves room for the frame cut off by the division and for the final
        // dispatch. Both limits hold for the delete called with false as well.
        EXPECT_LE(host.nDispatched - before, frames + 3);
    }
    EXPECT_THAT(tree.List("a"), IsEmpty());
}

TEST(CQvFileMngMakeDirsTest, CreatesTheChainOnce) {
    qvtest::TempTree tree;
    CQvFileMng mng;
    // The second row finds its folder already there, which counts as success, as does the root. An
    // empty path fails. The trailing separator and the trailing blanks are cut, so "c/d  " makes
    // c/d.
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
        EXPECT_EQ(mng.MakeDirs(FromNativePath(c.path)), c.expected);
    }
    EXPECT_THAT(tree.List(), ElementsAre("a/", "a/b/", "c/", "c/d/"));
    tree.AddFile("file");
    // A plain file in the middle of the chain cannot hold a folder, so the call has to fail.
    EXPECT_FALSE(mng.MakeDirs(FromNativePath(tree.Path("file/below"))));
}

}  // namespace
