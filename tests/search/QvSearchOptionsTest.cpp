// What a search may be asked besides the three filter kinds: the case, name patterns, folders
// left out, one file system, links not followed; with the walk on one thread and with readers.
#include "search/QvSearchOptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/QvPath.h"
#include "search/CQvFileMng.h"
#include "support/FilterLists.h"
#include "support/FindSink.h"
#include "support/NamedTrees.h"
#include "support/ScopedMount.h"
#include "support/TempTree.h"

namespace {

using qvtest::Named;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAreArray;

using qvtest::Filters;

// One search as the cases spell it. Each member has a default, so a case names just what it sets,
// in the order declared here, and the rest stays a search that minds the case, follows links and
// crosses file systems.
struct Query {
    std::vector<std::string> names = {};
    std::vector<std::string> exts = {};
    // A folder filter must equal a folder's whole name: SRC without the case lists sub/src and Src
    // but not src2, whereas the name filter REP finds report.doc by a part of its name.
    std::vector<std::string> dirs = {};
    std::vector<std::string> patterns = {};
    std::vector<std::string> excludes = {};
    bool bMatchCase = true;
    bool bOneFileSystem = false;
    bool bFollowLinks = true;
};

// What one search gave back. Files and folders are relative to the searched root, while errors
// keep the full path of the folder that failed.
struct Found {
    std::vector<std::string> files;
    std::vector<std::string> dirs;
    std::vector<std::string> errors;
};

// Keeps the folder of each error the engine reports and drops the error number, so a case can
// demand that there were none.
class ErrorRecorder final : public qvtest::FindSink {
public:
    void onFindError(const QvString& strFolder, int) override {
        errors.push_back(qv::ToNativePath(strFolder));
    }
    std::vector<std::string> errors;
};

// Cuts the root and the slash after it from each path: with the root /tmp/x, /tmp/x/sub/a loses 7
// characters and becomes sub/a. Each path must lie below the root, and the root must not end in a
// slash; substr throws for a path that is the root itself.
std::vector<std::string> Relative(const QvStringArray& list, const std::string& root) {
    std::vector<std::string> out;
    for (const QvString& path : list)
        out.push_back(qv::ToNativePath(path).substr(root.size() + 1));
    return out;
}

// The search on the walk on one thread, and with readers started at once: they must agree.
Found Search(const std::string& root, const Query& q) {
    Found first;
    // The run on one thread comes first because its result is what the run on four is held
    // against. Each run gets an engine and a recorder of its own, so nothing carries over from one
    // to the next.
    for (const int nThreads : {1, 4}) {
        CQvFileMng engine;
        ErrorRecorder errors;
        engine.SetEventDelegate(&errors);
        engine.SetSearchThreads(nThreads);
        engine.SetReadersFromStart(true);
        qv::QvSearchOptions options;
        options.arrPatternFilter = Filters(q.patterns);
        options.arrExcludeFilter = Filters(q.excludes);
        options.bMatchCase = q.bMatchCase;
        options.bOneFileSystem = q.bOneFileSystem;
        options.bFollowLinks = q.bFollowLinks;
        // The engine gets the patterns, the excluded folders and the switches here, before
        // FindFiles; names, extensions and folders go in as arguments of the call itself.
        engine.SetSearchOptions(options);
        const QvString path = qv::FromNativePath(root);
        const QvStringArray names = Filters(q.names), exts = Filters(q.exts),
                            dirs = Filters(q.dirs);
        QvStringArray files, folders;
        engine.FindFiles(&path, &files, &folders, &names, &exts, &dirs, true);
        Found found{Relative(files, root), Relative(folders, root), errors.errors};
        if (nThreads == 1) {
            first = found;
            continue;
        }
        // These compare the lists element by element, so readers must give the same order as the
        // single thread, not just the same set.
        EXPECT_EQ(found.files, first.files) << "with readers";
        EXPECT_EQ(found.dirs, first.dirs) << "with readers";
        EXPECT_EQ(found.errors, first.errors) << "with readers";
    }
    return first;
}

// One row of a test's table: the label shown when it fails, the search, and the files and folders
// it must find, relative to the root and in no particular order.
struct Case {
    const char* what;
    Query query;
    std::vector<std::string> files;
    std::vector<std::string> dirs;
};

// Runs each row against the same tree. The matcher ignores order but pairs elements one to one, so
// a file expected twice must be found twice, and an extra find fails the row. A row also fails if
// any folder reported an error.
void Check(const std::string& root, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Found found = Search(root, c.query);
        EXPECT_THAT(found.files, UnorderedElementsAreArray(c.files));
        EXPECT_THAT(found.dirs, UnorderedElementsAreArray(c.dirs));
        EXPECT_THAT(found.errors, IsEmpty());
    }
}

// Folding has to work on both sides: capitals in the filter against small letters on disk, and the
// reverse. The last row keeps the case as a contrast: TXT then finds three files instead of the
// twelve in allTxt.
TEST(QvSearchOptionsTest, WithoutMatchCaseEveryFilterKindIgnoresTheCase) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Basic);
    // The literal is split before "elvin" because a hex escape runs on for as long as hex digits
    // follow, and e is one of them. Joined up, the escape would swallow the letter.
    for (const char* file :
         {"\xC3\x84rger.TXT", "\xCE\xA3\xCE\x8A\xCE\xA3\xCE\xA5\xCE\xA6\xCE\x9F\xCE\xA3",
          "GRO\xE1\xBA\x9E.md", "STRASSE.md",
          "\xE2\x84\xAA"
          "elvin",
          "\xF0\x90\x90\x80.md",
          "\xFF"
          "Odd.TXT"})
        tree.AddFile(std::string("u/") + file);
    // Shared by the rows for txt and TXT, which must give the same list whichever way the filter
    // is written.
    const std::vector<std::string> allTxt = {"note.txt",
                                             "notebook.txt",
                                             "NOTES.TXT",
                                             "txt.txt",
                                             "txtlist.txt",
                                             "a.b.txt",
                                             "sub/inner.txt",
                                             "sub/src/deep.txt",
                                             "Src/other.txt",
                                             "src2/keep.txt",
                                             "u/\xC3\x84rger.TXT",
                                             "u/\xFF"
                                             "Odd.TXT"};
    Check(
        tree.Root(),
        {
            {"an extension", {.exts = {"txt"}, .bMatchCase = false}, allTxt, {}},
            {"an extension written in capitals",
             {.exts = {"TXT"}, .bMatchCase = false},
             allTxt,
             {}},
            {"a name", {.names = {"REP"}, .bMatchCase = false}, {"report.doc"}, {}},
            {"a name and an extension: the stem is folded too",
             {.names = {"NOTE"}, .exts = {"Txt"}, .bMatchCase = false},
             {"note.txt", "notebook.txt", "NOTES.TXT", "notes"},
             {}},
            {"a folder", {.dirs = {"SRC"}, .bMatchCase = false}, {}, {"sub/src", "Src"}},
            {"letters beyond ASCII",
             {.names = {"\xC3\xA4rger", "\xCF\x83\xCE\xAF\xCF\x83\xCF\x85\xCF\x86\xCE\xBF\xCF\x83",
                        "\xF0\x90\x90\xA8", "kelvin"},
              .bMatchCase = false},
             {"u/\xC3\x84rger.TXT", "u/\xCE\xA3\xCE\x8A\xCE\xA3\xCE\xA5\xCE\xA6\xCE\x9F\xCE\xA3",
              "u/\xF0\x90\x90\x80.md",
              "u/\xE2\x84\xAA"
              "elvin"},
             {}},
            {"simple folding: a capital sharp s is a small one, never ss",
             {.names = {"gro\xC3\x9F",
                        "stra\xC3\x9F"
                        "e"},
              .bMatchCase = false},
             {"u/GRO\xE1\xBA\x9E.md"},
             {}},
            {"a name that is not UTF-8",
             {.names = {"odd"}, .bMatchCase = false},
             {"u/\xFF"
              "Odd.TXT"},
             {}},
            {"with the case, as always",
             {.exts = {"TXT"}},
             {"NOTES.TXT", "u/\xC3\x84rger.TXT",
              "u/\xFF"
              "Odd.TXT"},
             {}},
        });
}

// Patterns are held against the name without its folder, as sub/.hidden shows for ".*". In
// "[!n]*.?xt" the set drops note.txt and notebook.txt; NOTES.TXT gets past it, as N is not n, but
// fails at the small xt. The last pattern is an x and one backslash with nothing after it to
// escape, so it does not find the file x.
TEST(QvSearchOptionsTest, APatternMatchesAFilesWholeNameOnceForEachPattern) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Basic);
    Check(tree.Root(),
          {
              {"a star",
               {.patterns = {"note*"}},
               {"note.txt", "notebook.txt", "note.doc", "notes"},
               {}},
              {"the whole name, not a part of it", {.patterns = {"ote*"}}, {}, {}},
              {"a leading dot is no different",
               {.patterns = {".*"}},
               {".profile", "sub/.hidden"},
               {}},
              {"a set and a question mark",
               {.patterns = {"[!n]*.?xt"}},
               {"txt.txt", "txtlist.txt", "a.b.txt", "sub/inner.txt", "sub/src/deep.txt",
                "Src/other.txt", "src2/keep.txt"},
               {}},
              {"the case counts", {.patterns = {"*.TXT"}}, {"NOTES.TXT"}, {}},
              {"without Match Case it does not",
               {.patterns = {"*.TXT"}, .bMatchCase = false},
               {"note.txt", "notebook.txt", "NOTES.TXT", "txt.txt", "txtlist.txt", "a.b.txt",
                "sub/inner.txt", "sub/src/deep.txt", "Src/other.txt", "src2/keep.txt"},
               {}},
              {"a file is listed for its name filter and again for its pattern",
               {.names = {"report"}, .patterns = {"*.doc"}},
               {"report.doc", "report.doc", "note.doc"},
               {}},
              {"two patterns list a file twice", {.patterns = {"x", "?"}}, {"x", "x"}, {}},
              {"patterns never find folders", {.patterns = {"src", "sub"}}, {}, {}},
              {"a pattern that can match nothing", {.patterns = {"x\\"}}, {}, {}},
          });
}

// An exclusion needs the folder's whole name: "sr" does not stop src, and "sub/src" holds a slash,
// which no single name does. Case counts unless it is switched off: excluding src leaves Src,
// while SRC without the case removes both sub/src and Src but still not src2. Only folders are
// held against the list, so the file notes survives its own exclusion.
TEST(QvSearchOptionsTest, AnExcludedFolderIsNeitherListedNorEntered) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Basic);
    Check(tree.Root(),
          {
              {"its files are not found",
               {.exts = {"txt"}, .excludes = {"sub", "src2"}},
               {"note.txt", "notebook.txt", "txt.txt", "txtlist.txt", "a.b.txt", "Src/other.txt"},
               {}},
              {"it is not listed though a folder filter names it",
               {.dirs = {"src", "Src"}, .excludes = {"src"}},
               {},
               {"Src"}},
              {"at any depth", {.names = {"deep"}, .excludes = {"src"}}, {}, {}},
              {"by its whole name",
               {.names = {"deep"}, .excludes = {"sr", "sub/src"}},
               {"sub/src/deep.txt"},
               {}},
              {"by its name folded, without Match Case",
               {.exts = {"txt"}, .excludes = {"SRC", "SUB"}, .bMatchCase = false},
               {"note.txt", "notebook.txt", "NOTES.TXT", "txt.txt", "txtlist.txt", "a.b.txt",
                "src2/keep.txt"},
               {}},
              {"files of that name are found",
               {.names = {"notes"}, .excludes = {"notes"}},
               {"notes"},
               {}},
          });
}

// A folder below an excluded one is reached through a link whether the link comes before the
// excluded folder in the walk's order or after it: it was not walked before.
TEST(QvSearchOptionsTest, ALinkIntoAnExcludedFolderIsWalked) {
    qvtest::TempTree tree;
    tree.AddFolder("t/x");
    tree.AddFolder("t/y");
    // The order is read once, before the loop. What the loop adds goes inside x and y, so the
    // entries of t itself stay the same.
    const std::vector<std::string> order = tree.ListingOrder("t");
    // The loop indexes both entries, so the test has to stop here if there are not two.
    ASSERT_EQ(order.size(), 2u);
    // The first round puts node_modules in the folder listed first and the link in the second; the
    // next round swaps them. Each round ends by removing what it made, files before their folders
    // since rmdir needs them empty. A link left behind would give the second round another way to
    // index.js.
    for (const bool bLinkFirst : {false, true}) {
        SCOPED_TRACE(bLinkFirst ? "the link first" : "the excluded folder first");
        const std::string modules = "t/" + order[bLinkFirst ? 1 : 0] + "/node_modules";
        const std::string link = "t/" + order[bLinkFirst ? 0 : 1] + "/lib";
        tree.AddFile(modules + "/pkg/index.js");
        tree.AddLink(link, tree.Path(modules + "/pkg"));
        const Found found =
            Search(tree.Path("t"), {.patterns = {"*.js"}, .excludes = {"node_modules"}});
        // Exactly one find, under the link's path. The search starts at t, so the leading "t/" is
        // cut from the link: t/y/lib becomes y/lib/index.js.
        EXPECT_THAT(found.files, ElementsAre(link.substr(2) + "/index.js"));
        ::unlink(tree.Path(link).c_str());
        ::unlink(tree.Path(modules + "/pkg/index.js").c_str());
        ::rmdir(tree.Path(modules + "/pkg").c_str());
        ::rmdir(tree.Path(modules).c_str());
    }
}

// The folder filter "." lists each entered folder as its path and "/.", which makes the second row
// a full record of where the walk went. links/elsewhere, links/real/back and loops/d/to-a show up
// in the first row but have no such entry in the second.
TEST(QvSearchOptionsTest, WithoutFollowLinksALinkToAFolderIsListedButNeverEntered) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Links, "links");
    qvtest::Build(tree, Named::Loops, "loops");
    Check(
        tree.Root(),
        {
            {"links are folders by their own names, and not entered",
             {.exts = {"txt"}, .dirs = {"src", "elsewhere", "back", "to-a"}, .bFollowLinks = false},
             {"links/real/src/in.txt", "links/dangling.txt", "links/file-link.txt",
              "loops/a/b/c/f.txt", "loops/d/g.txt"},
             {"links/real/src", "links/real/back", "links/elsewhere", "loops/d/to-a"}},
            {"every real folder is entered, and no other",
             {.dirs = {"."}, .bFollowLinks = false},
             {},
             {".", "links/.", "links/real/.", "links/real/src/.", "loops/.", "loops/a/.",
              "loops/a/b/.", "loops/a/b/c/.", "loops/d/."}},
        });
}

// Three kinds of border are tried: a tmpfs, which has a device of its own, a bind mount from the
// same file system, and a link into the tmpfs.
TEST(QvSearchOptionsTest, OnOneFileSystemNoFolderOnAnotherDeviceIsEntered) {
    if (!qvtest::MakePrivateMounts())
        GTEST_SKIP() << "making mounts needs the right to (CAP_SYS_ADMIN)";
    qvtest::TempTree tree;
    tree.AddFile("t/a.txt");
    tree.AddFile("t/own/b.txt");
    tree.AddFile("outside/e.txt");
    tree.AddFolder("t/mnt");
    tree.AddFolder("t/bound");
    // The mounts are declared after the tree, so they are destroyed before it.
    const qvtest::ScopedMount tmpfs("none", tree.Path("t/mnt"), "tmpfs", 0);
    ASSERT_TRUE(tmpfs.bMounted);
    const qvtest::ScopedMount bind(tree.Path("outside").c_str(), tree.Path("t/bound"), nullptr,
                                   MS_BIND);
    ASSERT_TRUE(bind.bMounted);
    // These files are made after the mount. Written earlier, they would lie in the folder
    // underneath and be hidden by the tmpfs.
    tree.AddFile("t/mnt/c.txt");
    tree.AddFile("t/mnt/in/d.txt");
    tree.AddLink("t/to-in", tree.Path("t/mnt/in"));
    const Query everything{.exts = {"txt"}, .dirs = {"mnt", "to-in", "bound"}};
    // Differs from the other query in one switch, so any difference between the results comes from
    // that switch.
    Query one = everything;
    one.bOneFileSystem = true;
    const Found all = Search(tree.Path("t"), everything);
    // Shows that c.txt can be reached at all; without this, its absence from the next search would
    // prove nothing.
    EXPECT_THAT(all.files, testing::Contains("mnt/c.txt"));
    const Found found = Search(tree.Path("t"), one);
    // Mount points and links to other devices are listed, as find -xdev lists them; a bind
    // mount of the same file system is entered.
    EXPECT_THAT(found.dirs, UnorderedElementsAreArray({"mnt", "to-in", "bound"}));
    // bound/e.txt is there because a bind mount keeps the device of its source. d.txt is missing
    // both by way of mnt and by way of to-in.
    EXPECT_THAT(found.files, UnorderedElementsAreArray({"a.txt", "own/b.txt", "bound/e.txt"}));
    // The root is searched wherever it lies.
    EXPECT_THAT(Search(tree.Path("t/mnt"), one).files,
                UnorderedElementsAreArray({"c.txt", "in/d.txt"}));
}

// Turning off one switch is enough to leave the defaults, and an engine nobody has configured
// reports them.
TEST(QvSearchOptionsTest, TheDefaultsAreThePlainSearch) {
    qv::QvSearchOptions options;
    EXPECT_TRUE(options.IsDefault());
    options.bFollowLinks = false;
    EXPECT_FALSE(options.IsDefault());
    EXPECT_TRUE(CQvFileMng().GetSearchOptions().IsDefault());
}

}  // namespace
