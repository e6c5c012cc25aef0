/*
 * Tests the folder search on real temporary trees, mostly through CQvFileMng::FindFiles and in
 * places on qv::QvFindWalk directly, where the number of folders held open can be bounded. Search
 * and SearchWithOpenBound turn a Query into filter lists, run the walk with a recording sink and
 * hand back a Found with paths relative to the root. Other sinks act inside onFindCount, so they
 * change the tree, count descriptors or set the stop event while the walk is still running. Lists
 * with several hits are compared without order, except where the order itself is under test.
 */
#include "search/CQvFileMng.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "foundation/QvEvent.h"
#include "foundation/QvPath.h"
#include "search/QvFindWalk.h"
#include "support/AsOrdinaryUser.h"
#include "support/FilterLists.h"
#include "support/FindSink.h"
#include "support/NamedTrees.h"
#include "support/ScopedFileLimit.h"
#include "support/TempTree.h"

namespace {

using qvtest::Named;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::UnorderedElementsAreArray;
using Errors = std::vector<std::pair<std::string, int>>;

using qvtest::Filters;

// Paths relative to root (with its separator cut), in the order found.
std::vector<std::string> Relative(const QvStringArray& list, const std::string& root) {
    std::vector<std::string> out;
    // The prefix compared is the root plus one separator, so with root "/t" the path "/t/sub/x"
    // becomes "sub/x". A path that is not below the root stays whole, which makes a wrong one show
    // up in the failing comparison.
    for (const QvString& path : list) {
        const std::string bytes = path.ToUtf8String();
        out.push_back(bytes.compare(0, root.size() + 1, root + "/") == 0
                          ? bytes.substr(root.size() + 1)
                          : bytes);
    }
    return out;
}

// Keeps counts and errors in the order they arrive. Error folders stay full paths, unlike the file
// and folder lists in Found, so tests compare them with tree.Path().
class CountRecorder final : public qvtest::FindSink {
public:
    void onFindCount(int nFile, int nDirectory) override { counts.emplace_back(nFile, nDirectory); }
    void onFindError(const QvString& strFolder, int nError) override {
        errors.emplace_back(strFolder.ToUtf8String(), nError);
    }

    std::vector<std::pair<int, int>> counts;
    std::vector<std::pair<std::string, int>> errors;
};

// The tests fill this by position: name filters, extension filters, folder filters, then the
// subfolder switch. {{}, {"txt"}, {}, false} thus looks for txt files in the root folder alone.
struct Query {
    std::vector<std::string> names;
    std::vector<std::string> exts;
    std::vector<std::string> dirs;
    bool bIncludeSub = true;
};

// Paths in files and dirs are relative to the searched root. The counts and errors come from the
// built-in recorder, so they stay empty when a caller gives SearchWithOpenBound a sink of its own.
struct Found {
    std::vector<std::string> files;
    std::vector<std::string> dirs;
    std::vector<std::pair<int, int>> counts;
    std::vector<std::pair<std::string, int>> errors;
};

// Uses a local engine rather than the shared instance, so the pointer to the local recorder is
// never left behind in an object that outlives this call.
Found Search(const std::string& root, const Query& s) {
    CQvFileMng engine;
    CountRecorder recorder;
    engine.SetEventDelegate(&recorder);
    const QvString path = qv::FromNativePath(root);
    const QvStringArray names = Filters(s.names), exts = Filters(s.exts), dirs = Filters(s.dirs);
    QvStringArray files, folders;
    engine.FindFiles(&path, &files, &folders, &names, &exts, &dirs, s.bIncludeSub);
    return {Relative(files, root), Relative(folders, root), recorder.counts, recorder.errors};
}

// The same search on the walk itself, keeping at most nMaxOpen folders open.
Found SearchWithOpenBound(const std::string& root, const Query& s, std::size_t nMaxOpen,
                          IQvFileMngEventDelegate* pSink = nullptr) {
    // Gets nothing when pSink is given; a test that passes a sink has to read the errors and hits
    // from that sink.
    CountRecorder recorder;
    const QvStringArray names = Filters(s.names), exts = Filters(s.exts), dirs = Filters(s.dirs);
    QvStringArray files, folders;
    qv::QvFindWalk walk(names, exts, dirs, files, folders, pSink ? pSink : &recorder,
                        s.bIncludeSub);
    // The bound has to be in place before Run, since the whole walk takes place inside that call.
    walk.SetMaxOpenFolders(nMaxOpen);
    walk.Run(qv::FromNativePath(root));
    return {Relative(files, root), Relative(folders, root), recorder.counts, recorder.errors};
}

// Every folder the walk enters lists its own "." entry, which the folder filter "." finds.
std::vector<std::string> EnteredFolders(const Found& found) {
    // Maps the "." hits back to folders: "." alone is the root and becomes "", and "sub/." becomes
    // "sub". Other entries are dropped, so the query must hold the folder filter "." and have it
    // matched in each folder.
    std::vector<std::string> folders;
    for (const std::string& dot : found.dirs) {
        if (dot == ".")
            folders.push_back("");
        else if (dot.size() > 2 && dot.compare(dot.size() - 2, 2, "/.") == 0)
            folders.push_back(dot.substr(0, dot.size() - 2));
    }
    return folders;
}

// A name without a dot has no extension to test, so notes and x are listed on the name filter
// alone even when extension filters are set. Hits are appended once per matching filter:
// notebook.txt holds both "note" and "book" and is expected twice.
TEST(CQvFileMngFindTest, FilterRules) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Basic);
    // With name and extension filters both set, the name is looked for in what is left once the
    // extension text is cut out everywhere. For txt, txtlist.txt leaves "list.", so the filter
    // "list." finds it, while the filter "txt" finds nothing, not even in txt.txt, which leaves
    // only the dot.
    struct Case {
        const char* what;
        Query search;
        std::vector<std::string> files;
        std::vector<std::string> dirs;
    } const cases[] = {
        {"no filters find nothing", {}, {}, {}},
        {"extension is case-sensitive",
         {{}, {"txt"}, {}, false},
         {"note.txt", "notebook.txt", "txt.txt", "txtlist.txt", "a.b.txt"},
         {}},
        {"name is case-sensitive", {{"Rep"}, {}, {}, false}, {}, {}},
        {"name and extension",
         {{"note"}, {"txt"}, {}, false},
         {"note.txt", "notebook.txt", "notes"},
         {}},
        {"every occurrence of the extension leaves the stem",
         {{"txt"}, {"txt"}, {}, false},
         {},
         {}},
        {"stem keeps the dot", {{"list."}, {"txt"}, {}, false}, {"txtlist.txt"}, {}},
        {"two matching name filters list a file twice",
         {{"note", "book"}, {}, {}, false},
         {"note.txt", "notebook.txt", "notebook.txt", "note.doc", "notes"},
         {}},
        {"two identical extension filters list a file twice",
         {{}, {"doc", "doc"}, {}, false},
         {"note.doc", "note.doc", "report.doc", "report.doc"},
         {}},
        {"a leading dot is no extension", {{"prof"}, {"txt"}, {}, false}, {}, {}},
        {"a name filter alone finds dot names", {{"prof"}, {}, {}, false}, {".profile"}, {}},
        {"an extension written with its dot matches nothing", {{}, {".txt"}, {}, false}, {}, {}},
        {"an empty extension matches nothing", {{}, {""}, {}, false}, {}, {}},
        {"an empty name filter is in every name",
         {{""}, {"doc"}, {}, false},
         {"note.doc", "report.doc", "notes", "x"},
         {}},
        {"folder names are whole and case-sensitive", {{}, {}, {"src"}, true}, {}, {"sub/src"}},
        {"folders are not entered without subfolders",
         {{}, {"txt"}, {"src"}, false},
         {"note.txt", "notebook.txt", "txt.txt", "txtlist.txt", "a.b.txt"},
         {}},
        {"file filters never select folders", {{"sub"}, {}, {}, true}, {}, {}},
        {"folder filters never select files", {{}, {}, {"notes"}, true}, {}, {}},
        {"subfolders are searched",
         {{"deep", "other", "keep"}, {}, {}, true},
         {"sub/src/deep.txt", "Src/other.txt", "src2/keep.txt"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Found found = Search(tree.Root(), c.search);
        // Ignoring order does not mean ignoring repeats: a file expected twice has to be listed
        // exactly twice for the match to succeed.
        EXPECT_THAT(found.files, UnorderedElementsAreArray(c.files));
        EXPECT_THAT(found.dirs, UnorderedElementsAreArray(c.dirs));
    }
}

TEST(CQvFileMngFindTest, DotAndDotDotTakePartInTheFolderRuleOnly) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Basic);
    // One "." hit comes from each folder entered, so the hits must match the tree's own folder
    // list. A walk that followed ".." would leave the tree and add folders that list does not
    // hold.
    const Found dot = Search(tree.Root(), {{}, {}, {"."}, true});
    EXPECT_THAT(EnteredFolders(dot), UnorderedElementsAreArray(qvtest::Folders(Named::Basic)));
    // Subfolders are off here, so the only ".." met is the one in the root's own listing.
    const Found dotdot = Search(tree.Root(), {{}, {}, {".."}, false});
    EXPECT_THAT(dotdot.dirs, ElementsAre(".."));
}

TEST(CQvFileMngFindTest, TheRootItselfIsNeverReported) {
    qvtest::TempTree tree;
    tree.AddFile("src/src/x");
    // The root is itself called src and holds another src. Only the inner one may come back; a hit
    // on the root would not be below the root, so Relative would leave it as a full path and the
    // comparison would fail.
    const Found found = Search(tree.Path("src"), {{}, {}, {"src"}, true});
    EXPECT_THAT(found.dirs, ElementsAre("src"));
}

TEST(CQvFileMngFindTest, ResultsFollowTheListingOrderDepthFirst) {
    qvtest::TempTree tree;
    for (const char* f : {"b/x1.txt", "b/c/x2.txt", "a/x3.txt", "x4.txt", "d/x5.txt"})
        tree.AddFile(f);
    // Files and folders go to separate lists, so each list is compared with its own expected
    // order.
    const Found found = Search(tree.Root(), {{}, {"txt"}, {"c"}, true});
    // Expected order: what a plain recursive listing in readdir order gives, pre-order.
    std::vector<std::string> expected;
    std::vector<std::string> expectedDirs;
    // Repeats the search by hand: a subfolder is walked at the moment its entry is read, before
    // the rest of its parent. The order is up to the file system and cannot be written down as a
    // constant, so it is read from the same unchanged tree.
    std::function<void(const std::string&)> walk = [&](const std::string& rel) {
        DIR* d = opendir((tree.Root() + (rel.empty() ? "" : "/" + rel)).c_str());
        // ASSERT_NE returns from the enclosing function, which must return void. Here it leaves
        // only this call of the lambda, and the missing entries then make the comparisons below
        // fail too.
        ASSERT_NE(d, nullptr);
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            const std::string child = rel.empty() ? name : rel + "/" + name;
            if (e->d_type == DT_DIR) {
                if (name == "c")
                    expectedDirs.push_back(child);
                walk(child);
            } else {
                // No extension check is needed, because each file in this tree ends in .txt.
                expected.push_back(child);
            }
        }
        closedir(d);
    };
    walk("");
    EXPECT_THAT(found.files, ElementsAreArray(expected));
    EXPECT_THAT(found.dirs, ElementsAreArray(expectedDirs));
}

TEST(CQvFileMngFindTest, CountsAreRunningTotalsIncludingNameMatchesThatListNothing) {
    qvtest::TempTree tree;
    tree.AddFile("only/a.doc");
    tree.AddFile("only/src/k");
    // "a.doc" contains "a" but has a dot while an extension filter is set: reported, not listed.
    const Found found = Search(tree.Path("only"), {{"a"}, {"txt"}, {"src"}, true});
    EXPECT_THAT(found.files, IsEmpty());
    EXPECT_THAT(found.dirs, ElementsAre("src"));
    std::vector<std::pair<int, int>> expected{{0, 1}, {0, 1}};
    EXPECT_THAT(found.counts, UnorderedElementsAreArray(expected));

    qvtest::TempTree many;
    for (const char* f : {"p/1.txt", "p/q/2.txt", "3.txt"})
        many.AddFile(f);
    // Three txt files and the folder q make four hits, so the last notification is (3, 1) whatever
    // order the listing gives.
    const Found totals = Search(many.Root(), {{}, {"txt"}, {"q"}, true});
    ASSERT_EQ(totals.counts.size(), 4u);
    EXPECT_EQ(totals.counts.back(), std::make_pair(3, 1));
    // Each notification adds one file or one folder, never both, so the sum grows by exactly one
    // per step. The check stays valid for any listing order.
    for (std::size_t i = 1; i < totals.counts.size(); ++i) {
        EXPECT_EQ(totals.counts[i].first + totals.counts[i].second,
                  totals.counts[i - 1].first + totals.counts[i - 1].second + 1);
    }
}

TEST(CQvFileMngFindTest, ANullSinkCollectsWithoutNotification) {
    qvtest::TempTree tree;
    tree.AddFile("a.txt");
    CQvFileMng engine;
    const QvString path = qv::FromNativePath(tree.Root());
    const QvStringArray exts = Filters({"txt"});
    QvStringArray files, folders;
    // No delegate is set, and the name and folder filters are null pointers. Null has to work like
    // an empty list: the txt filter still finds its file.
    engine.FindFiles(&path, &files, &folders, nullptr, &exts, nullptr, true);
    EXPECT_EQ(files.GetCount(), 1);
}

TEST(CQvFileMngFindTest, TheEngineOnlyAppendsToTheResultLists) {
    qvtest::TempTree tree;
    tree.AddFile("a.txt");
    CQvFileMng engine;
    const QvString path = qv::FromNativePath(tree.Root());
    const QvStringArray none, exts = Filters({"txt"});
    QvStringArray files, folders;
    // FindFiles does not clear its output lists, so the entry added beforehand stays first and the
    // hit follows it. Callers that reuse a list have to empty it themselves.
    files.Add(QvString(u"earlier"));
    engine.FindFiles(&path, &files, &folders, &none, &exts, &none, true);
    ASSERT_EQ(files.GetCount(), 2);
    EXPECT_TRUE(files.GetAt(0).Equals(u"earlier"));
}

TEST(CQvFileMngFindTest, TrailingBlanksAreCutForMatchingButKeptInThePath) {
    qvtest::TempTree tree;
    tree.AddFile("memo.txt  ");
    tree.AddFolder("src ");
    // Both names end in blanks. For matching, "memo.txt  " counts as memo.txt and "src " as src,
    // so the plain filters find them.
    const Found found = Search(tree.Root(), {{}, {"txt"}, {"src"}, true});
    ASSERT_THAT(found.files, ElementsAre("memo.txt  "));
    EXPECT_THAT(found.dirs, ElementsAre("src "));
    // The returned path has to keep the blanks, because without them it would name a file that
    // does not exist.
    EXPECT_EQ(access((tree.Root() + "/" + found.files[0]).c_str(), F_OK), 0);
}

TEST(CQvFileMngFindTest, ARootEndingInASeparatorGivesADoubledSeparator) {
    qvtest::TempTree tree;
    tree.AddFile("a.txt");
    CQvFileMng engine;
    // The walk joins root and name with a separator without looking at how the root ends, so "/t/"
    // gives "/t//a.txt". The system opens such a path as usual, but comparing it as text with
    // "/t/a.txt" fails.
    const QvString path = qv::FromNativePath(tree.Root() + "/");
    const QvStringArray none, exts = Filters({"txt"});
    QvStringArray files, folders;
    engine.FindFiles(&path, &files, &folders, &none, &exts, &none, true);
    ASSERT_EQ(files.GetCount(), 1);
    EXPECT_EQ(files.GetAt(0).ToUtf8String(), tree.Root() + "//a.txt");
}

TEST(CQvFileMngFindTest, NamesThatAreNotUtf8AreFoundAndTheirPathsOpenThem) {
    qvtest::TempTree tree;
    // File names on Linux are plain bytes, and 0xFF and 0xFE never occur in valid UTF-8. Such a
    // name still has to be found and must come back unchanged.
    const std::string odd = "bad\xFF\xFEname.txt";
    tree.AddFile(odd, "payload");
    tree.AddFile("caf\xC3\xA9.txt");
    // A stray byte must not join a character across a removed extension.
    tree.AddFile("\xC3txt\xA9.txt");
    // The name filter is the two bytes C3 A9, one character in UTF-8. Cutting txt out of the third
    // file's name brings a lone C3 and a lone A9 together, which would look like that character;
    // only the name that really holds it may match.
    const Found found = Search(tree.Root(), {{"\xC3\xA9"}, {"txt"}, {}, true});
    EXPECT_THAT(found.files, ElementsAre("caf\xC3\xA9.txt"));

    CQvFileMng engine;
    const QvString path = qv::FromNativePath(tree.Root());
    const QvStringArray names = Filters({"name"}), none;
    QvStringArray files, folders;
    engine.FindFiles(&path, &files, &folders, &names, &none, &none, true);
    ASSERT_EQ(files.GetCount(), 1);
    EXPECT_EQ(files.GetAt(0).ToUtf8String(), tree.Path(odd));
    // Opening the returned path shows that the odd bytes survived the way into QvString and back.
    // A replacement character in their place would name another file.
    const int fd = open(files.GetAt(0).ToUtf8String().c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    if (fd >= 0)
        close(fd);
}

TEST(CQvFileMngFindTest, LinksToFoldersAreFoldersWalkedOnceByTheFirstPath) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Links);
    // The folder filter is tested against the name of the link, not of its target, so elsewhere
    // and real/back are hits in their own right.
    const Found found = Search(tree.Root(), {{}, {"txt"}, {"src", "elsewhere", "back"}, true});
    // Links are matched as folders whether or not the walk goes in again.
    EXPECT_THAT(found.dirs, UnorderedElementsAreArray({"real/src", "real/back", "elsewhere"}));
    // real/src is reached as itself or through elsewhere, whichever the listing gives first.
    const bool bThroughLink =
        std::find(found.files.begin(), found.files.end(), "elsewhere/in.txt") != found.files.end();
    // The file in real/src has two paths but is listed under exactly one of them. dangling.txt and
    // file-link.txt are links as well and are listed as files.
    EXPECT_THAT(found.files, UnorderedElementsAreArray(
                                 {std::string(bThroughLink ? "elsewhere" : "real/src") + "/in.txt",
                                  std::string("dangling.txt"), std::string("file-link.txt")}));
    // A link to a folder already walked is passed over silently; it is not an error.
    EXPECT_THAT(found.errors, IsEmpty());
}

TEST(CQvFileMngFindTest, LinksThatFanBackEnterEachFolderOnce) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Loops);
    // The empty name filter lists each file and the "." filter marks each folder entered, so one
    // search gives both sides of the check.
    const Found found = Search(tree.Root(), {{""}, {}, {"."}, true});
    const std::vector<std::string> entered = EnteredFolders(found);
    ASSERT_EQ(entered.size(), qvtest::Folders(Named::Loops).size());
    // Whatever paths reached them, they are the five real folders, each once.
    std::vector<std::pair<dev_t, ino_t>> identities;
    for (const std::string& folder : entered) {
        // stat follows links, so a folder reached through a link yields the device and inode of
        // the real folder. Paths could not be compared, as they depend on which link the listing
        // gives first.
        struct stat st {};
        ASSERT_EQ(stat(tree.Path(folder).c_str(), &st), 0) << folder;
        identities.emplace_back(st.st_dev, st.st_ino);
    }
    std::sort(identities.begin(), identities.end());
    // After sorting, equal identities would stand next to each other, so finding no equal
    // neighbours means that no folder was entered twice.
    EXPECT_EQ(std::adjacent_find(identities.begin(), identities.end()), identities.end());
    // The files are compared by content for the same reason: each one holds its original path in
    // the tree, whatever path it was found by.
    std::vector<std::string> contents;
    for (const std::string& file : found.files)
        contents.push_back(tree.Read(file));
    EXPECT_THAT(contents, UnorderedElementsAreArray(qvtest::Files(Named::Loops)));
}

int CountOpenDescriptors() {
    return static_cast<int>(qv::platform::CountOpenDescriptors());
}

// Notes the most descriptors open at any hit.
class OpenCountRecorder final : public qvtest::FindSink {
public:
    // A hit is notified in the middle of the walk, so this sees the folders the walk holds at that
    // moment. A count taken after Run would miss them.
    void onFindCount(int, int) override { nMost = std::max(nMost, CountOpenDescriptors()); }
    int nMost = 0;
};

TEST(CQvFileMngFindTest, DeepAndWideTreesAreSearchedWhole) {
    for (const Named name : {Named::Deep, Named::Wide}) {
        SCOPED_TRACE(name == Named::Deep ? "deep" : "wide");
        qvtest::TempTree tree;
        // The tree is built before the limit is lowered, so the limit bears on the search and not
        // on the setup.
        qvtest::Build(tree, name, "t");
        // Fewer descriptors than the deep tree has levels, and the walk's own small bound.
        const qvtest::ScopedFileLimit limit(64);
        ASSERT_TRUE(limit.IsLowered());
        const Found found = Search(tree.Path("t"), {{}, {"txt"}, {}, true});
        EXPECT_THAT(found.files, UnorderedElementsAreArray(qvtest::Files(name)));
        EXPECT_THAT(found.errors, IsEmpty());
        OpenCountRecorder open;
        // The process has other descriptors open as well. Taking the count first leaves only what
        // the walk adds.
        const int before = CountOpenDescriptors();
        // This search starts one level above t, so its paths begin with "t/"; for that reason only
        // the number of files is compared.
        const Found tight = SearchWithOpenBound(tree.Root(), {{}, {"txt"}, {}, true}, 3, &open);
        EXPECT_EQ(tight.files.size(), qvtest::Files(name).size());
        // With a bound of 3 the walk may add at most three descriptors at any hit, however deep it
        // is.
        EXPECT_LE(open.nMost, before + 3);
    }
}

TEST(CQvFileMngFindTest, ATightOpenBoundGivesTheSameResultsInTheSameOrder) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Basic, "basic");
    // The wide and looping trees are placed below folders of the basic one, so a small bound has
    // to close folders whose listing is not finished and take them up again later.
    qvtest::Build(tree, Named::Wide, "basic/sub/wide");
    qvtest::Build(tree, Named::Loops, "basic/Src/loops");
    // The "." filter puts each folder entered into dirs, so the comparison below covers the order
    // of the visits as well as the hits.
    const Query query{{"e"}, {"txt", "ini"}, {"src", "."}, true};
    const Found wide = SearchWithOpenBound(tree.Root(), query, 64);
    for (const std::size_t bound : {2u, 3u}) {
        SCOPED_TRACE(bound);
        const Found tight = SearchWithOpenBound(tree.Root(), query, bound);
        // Exact equality, order included, works because all runs read the same unchanged tree. A
        // folder taken up again at the wrong place would repeat or lose entries here.
        EXPECT_EQ(tight.files, wide.files);
        EXPECT_EQ(tight.dirs, wide.dirs);
        EXPECT_EQ(tight.counts, wide.counts);
    }
}

// Replaces a folder the walk has closed (it is deeper than the bound) while the walk is below it.
class ReplaceOnFirstHit final : public qvtest::FindSink {
public:
    explicit ReplaceOnFirstHit(qvtest::TempTree& tree) : m_tree(tree) {}
    void onFindCount(int nFile, int) override {
        // z-folder may be listed before a/b, and its hit comes with a file count of 0. That must
        // not trigger the exchange, which has to wait until the walk is inside a/b/c.
        if (m_bDone || nFile == 0)
            return;
        m_bDone = true;
        // The order matters. Moving c out first makes the root its parent, so ".." from c no
        // longer leads to b; renaming b and making a new a/b then leaves the old path pointing at
        // a different, empty folder.
        rename(m_tree.Path("a/b/c").c_str(), m_tree.Path("c-moved").c_str());
        rename(m_tree.Path("a/b").c_str(), m_tree.Path("b-old").c_str());
        mkdir(m_tree.Path("a/b").c_str(), 0755);
    }
    void onFindError(const QvString& strFolder, int nError) override {
        errors.emplace_back(strFolder.ToUtf8String(), nError);
    }
    Errors errors;

private:
    qvtest::TempTree& m_tree;
    bool m_bDone = false;
};

TEST(CQvFileMngFindTest, AFolderReplacedWhileClosedIsReportedAndTheWalkGoesOn) {
    qvtest::TempTree tree;
    tree.AddFile("a/b/c/hit.txt");
    // These names match no filter. They only make the listing of a/b longer, so that there can be
    // a rest left to read after c.
    for (int i = 0; i < 20; ++i)
        tree.AddFile("a/b/later" + std::to_string(i));
    tree.AddFolder("a/z-folder");
    ReplaceOnFirstHit sink(tree);
    const Found found =
        SearchWithOpenBound(tree.Root(), {{"hit"}, {}, {"z-folder"}, true}, 2, &sink);
    // The new a/b is not the folder that was being listed: its rest is not taken for it.
    EXPECT_EQ(sink.errors, (Errors{{tree.Path("a/b"), ENOENT}}));
    // The hit keeps the path it had when it was found, although the file has been moved since.
    EXPECT_THAT(found.files, ElementsAre("a/b/c/hit.txt"));
    // z-folder lies in a, above the replaced folder, and must be found whether the listing gives
    // it before b or after.
    EXPECT_THAT(found.dirs, ElementsAre("a/z-folder"));
}

// Removes the wide folder, whose listing is longer than one read, at the first hit in it.
class RemoveOnFirstHit final : public qvtest::FindSink {
public:
    explicit RemoveOnFirstHit(qvtest::TempTree& tree) : m_tree(tree) {}
    void onFindCount(int, int) override {
        if (m_bDone)
            return;
        m_bDone = true;
        // List marks folders with a trailing slash. The files go first, because rmdir works on
        // empty folders only; the second pass takes a fresh listing, which no longer holds the
        // files.
        for (const std::string& entry : m_tree.List("wide")) {
            const std::string path = m_tree.Path("wide/" + entry);
            if (entry.back() != '/')
                unlink(path.c_str());
        }
        for (const std::string& entry : m_tree.List("wide"))
            rmdir(m_tree.Path("wide/" + entry).c_str());
        rmdir(m_tree.Path("wide").c_str());
    }
    void onFindError(const QvString& strFolder, int nError) override {
        errors.emplace_back(strFolder.ToUtf8String(), nError);
    }
    Errors errors;

private:
    qvtest::TempTree& m_tree;
    bool m_bDone = false;
};

TEST(CQvFileMngFindTest, AReadErrorInTheMiddleOfAListingIsReported) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Wide, "wide");
    RemoveOnFirstHit sink(tree);
    // The bound of 64 lets wide stay open while it is removed. Entries already read remain usable,
    // but the kernel's next read in a removed folder fails with ENOENT.
    const Found found = SearchWithOpenBound(tree.Root(), {{"entry"}, {}, {}, true}, 64, &sink);
    // Subfolders the first read brought cannot be entered any more; then the listing fails.
    ASSERT_FALSE(sink.errors.empty());
    // The failure of wide itself has to come last, after those of the subfolders that the first
    // read had brought.
    EXPECT_EQ(sink.errors.back(), std::make_pair(tree.Path("wide"), ENOENT));
    for (const auto& [folder, nError] : sink.errors) {
        EXPECT_EQ(folder.compare(0, tree.Path("wide").size(), tree.Path("wide")), 0) << folder;
        EXPECT_EQ(nError, ENOENT) << folder;
    }
    // What the first read brought is still reported; the rest is not.
    EXPECT_GE(found.files.size(), 1u);
    EXPECT_LT(found.files.size(), static_cast<std::size_t>(qvtest::kWideFiles));
}

TEST(CQvFileMngFindTest, UnlistableFoldersAreSkippedAndReported) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Perms);
    const Found missing = Search(tree.Path("missing"), {{}, {"txt"}, {}, true});
    EXPECT_THAT(missing.files, IsEmpty());
    EXPECT_EQ(missing.errors, (Errors{{tree.Path("missing"), ENOENT}}));
    const Found file = Search(tree.Path("open/a.txt"), {{}, {"txt"}, {}, true});
    EXPECT_THAT(file.files, IsEmpty());
    // A file given as the root is not searched as a single hit; it is reported like any folder
    // that cannot be listed, with ENOTDIR.
    EXPECT_EQ(file.errors, (Errors{{tree.Path("open/a.txt"), ENOTDIR}}));

    // Root may read a folder whatever its mode, so the EACCES case only shows for an ordinary
    // user. The body returns its failure as text, and an empty text means success.
    const std::string failure = qvtest::RunAsOrdinaryUser(tree.Root(), [&]() -> std::string {
        Found found = Search(tree.Root(), {{}, {"txt"}, {}, true});
        std::sort(found.files.begin(), found.files.end());
        if (found.files != std::vector<std::string>{"locked.txt", "open/a.txt", "readonly/c.txt"})
            return "files found: " + std::to_string(found.files.size());
        // Exactly one error is allowed: a folder without write permission can still be listed, so
        // readonly must not appear here.
        if (found.errors != Errors{{tree.Path("closed"), EACCES}})
            return "errors reported: " + std::to_string(found.errors.size());
        return {};
    });
    EXPECT_EQ(failure, "");
}

// Sets the stop event from inside the walk's own notification, so it is certain to be set before
// the next entry is looked at. No second thread or timing is involved.
class StopAtFirstHit final : public qvtest::FindSink {
public:
    explicit StopAtFirstHit(QvEvent& stop) : m_stop(stop) {}
    void onFindCount(int, int) override {
        ++nHits;
        m_stop.Set();
    }
    int nHits = 0;

private:
    QvEvent& m_stop;
};

TEST(CQvFileMngFindTest, AStopEndsTheWalkBeforeTheNextEntry) {
    qvtest::TempTree tree;
    // i % 5 spreads the files over five folders with ten each. The first hit therefore leaves nine
    // more matches in the same folder, and a walk that looked at the event only between folders
    // would list them.
    for (int i = 0; i < 50; ++i)
        tree.AddFile("d" + std::to_string(i % 5) + "/f" + std::to_string(i) + ".txt");
    QvEvent stop;
    StopAtFirstHit sink(stop);
    CQvFileMng engine;
    engine.SetEventDelegate(&sink);
    const QvString path = qv::FromNativePath(tree.Root());
    const QvStringArray exts = Filters({"txt"});
    QvStringArray files, folders;
    engine.FindFiles(&path, &files, &folders, nullptr, &exts, nullptr, true, &stop);
    // The file whose notification set the event is still in the list; the stop takes effect after
    // it.
    EXPECT_EQ(files.GetCount(), 1);
    EXPECT_EQ(sink.nHits, 1);
}

TEST(CQvFileMngFindTest, TheSharedInstanceIsOne) {
    EXPECT_EQ(CQvFileMng::GetInstance(), CQvFileMng::GetInstance());
    // This holds only while nothing in the process leaves a delegate on the shared instance. The
    // other tests here set theirs on local engines.
    EXPECT_EQ(CQvFileMng::GetInstance()->GetEventDelegate(), nullptr);
}

}  // namespace
