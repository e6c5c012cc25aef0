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
#include "support/AsOrdinaryUser.h"
#include "support/TempTree.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::UnorderedElementsAreArray;

QvString Native(const std::string& text) {
    return QvString(text.c_str(), static_cast<int>(text.size()));
}

QvStringArray Filters(const std::vector<std::string>& texts) {
    QvStringArray out;
    for (const std::string& t : texts)
        out.Add(Native(t));
    return out;
}

// Paths relative to root (with its separator cut), in the order found.
std::vector<std::string> Relative(const QvStringArray& list, const std::string& root) {
    std::vector<std::string> out;
    for (const QvString& path : list) {
        const std::string bytes = path.ToUtf8String();
        out.push_back(bytes.compare(0, root.size() + 1, root + "/") == 0
                          ? bytes.substr(root.size() + 1)
                          : bytes);
    }
    return out;
}

class CountRecorder final : public IQvFileMngEventDelegate {
public:
    void onFindCount(int nFile, int nDirectory) override { counts.emplace_back(nFile, nDirectory); }
    void onFindReserved1(int, int, int) override {}
    void onFindReserved2(int, int, int) override {}
    void onFindReserved3(int, int, int) override {}
    void onFindReserved4(int, int, int) override {}
    void onFindError(const QvString& strFolder, int nError) override {
        errors.emplace_back(strFolder.ToUtf8String(), nError);
    }

    std::vector<std::pair<int, int>> counts;
    std::vector<std::pair<std::string, int>> errors;
};

struct Query {
    std::vector<std::string> names;
    std::vector<std::string> exts;
    std::vector<std::string> dirs;
    bool bIncludeSub = true;
};

struct Found {
    std::vector<std::string> files;
    std::vector<std::string> dirs;
    std::vector<std::pair<int, int>> counts;
    std::vector<std::pair<std::string, int>> errors;
};

Found Search(const std::string& root, const Query& s) {
    CQvFileMng engine;
    CountRecorder recorder;
    engine.SetEventDelegate(&recorder);
    const QvString path = Native(root);
    const QvStringArray names = Filters(s.names), exts = Filters(s.exts), dirs = Filters(s.dirs);
    QvStringArray files, folders;
    engine.FindFiles(&path, &files, &folders, &names, &exts, &dirs, s.bIncludeSub);
    return {Relative(files, root), Relative(folders, root), recorder.counts, recorder.errors};
}

// The "basic" tree: files of the rules' examples in two levels, with folders named like filters.
void MakeBasic(qvtest::TempTree& tree) {
    for (const char* f :
         {"note.txt", "notebook.txt", "note.doc", "notes", "NOTES.TXT", "report.doc", "txt.txt",
          "txtlist.txt", ".profile", "a.b.txt", "name.", "x", "sub/inner.txt", "sub/src/deep.txt",
          "Src/other.txt", "src2/keep.txt"}) {
        tree.AddFile(f);
    }
}

TEST(CQvFileMngFindTest, FilterRules) {
    qvtest::TempTree tree;
    MakeBasic(tree);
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
        EXPECT_THAT(found.files, UnorderedElementsAreArray(c.files));
        EXPECT_THAT(found.dirs, UnorderedElementsAreArray(c.dirs));
    }
}

TEST(CQvFileMngFindTest, DotAndDotDotTakePartInTheFolderRuleOnly) {
    qvtest::TempTree tree;
    tree.AddFile("a/b/f.txt");
    const Found dot = Search(tree.Root(), {{}, {}, {"."}, true});
    EXPECT_THAT(dot.dirs, UnorderedElementsAreArray({".", "a/.", "a/b/."}));
    const Found dotdot = Search(tree.Root(), {{}, {}, {".."}, false});
    EXPECT_THAT(dotdot.dirs, ElementsAre(".."));
}

TEST(CQvFileMngFindTest, TheRootItselfIsNeverReported) {
    qvtest::TempTree tree;
    tree.AddFile("src/src/x");
    const Found found = Search(tree.Path("src"), {{}, {}, {"src"}, true});
    EXPECT_THAT(found.dirs, ElementsAre("src"));
}

TEST(CQvFileMngFindTest, ResultsFollowTheListingOrderDepthFirst) {
    qvtest::TempTree tree;
    for (const char* f : {"b/x1.txt", "b/c/x2.txt", "a/x3.txt", "x4.txt", "d/x5.txt"})
        tree.AddFile(f);
    const Found found = Search(tree.Root(), {{}, {"txt"}, {"c"}, true});
    // Expected order: what a plain recursive listing in readdir order gives, pre-order.
    std::vector<std::string> expected;
    std::vector<std::string> expectedDirs;
    std::function<void(const std::string&)> walk = [&](const std::string& rel) {
        DIR* d = opendir((tree.Root() + (rel.empty() ? "" : "/" + rel)).c_str());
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
    const Found totals = Search(many.Root(), {{}, {"txt"}, {"q"}, true});
    ASSERT_EQ(totals.counts.size(), 4u);
    EXPECT_EQ(totals.counts.back(), std::make_pair(3, 1));
    for (std::size_t i = 1; i < totals.counts.size(); ++i) {
        EXPECT_EQ(totals.counts[i].first + totals.counts[i].second,
                  totals.counts[i - 1].first + totals.counts[i - 1].second + 1);
    }
}

TEST(CQvFileMngFindTest, ANullSinkCollectsWithoutNotification) {
    qvtest::TempTree tree;
    tree.AddFile("a.txt");
    CQvFileMng engine;
    const QvString path = Native(tree.Root());
    const QvStringArray exts = Filters({"txt"});
    QvStringArray files, folders;
    engine.FindFiles(&path, &files, &folders, nullptr, &exts, nullptr, true);
    EXPECT_EQ(files.GetCount(), 1);
}

TEST(CQvFileMngFindTest, TheEngineOnlyAppendsToTheResultLists) {
    qvtest::TempTree tree;
    tree.AddFile("a.txt");
    CQvFileMng engine;
    const QvString path = Native(tree.Root());
    const QvStringArray none, exts = Filters({"txt"});
    QvStringArray files, folders;
    files.Add(QvString(u"earlier"));
    engine.FindFiles(&path, &files, &folders, &none, &exts, &none, true);
    ASSERT_EQ(files.GetCount(), 2);
    EXPECT_TRUE(files.GetAt(0).Equals(u"earlier"));
}

TEST(CQvFileMngFindTest, TrailingBlanksAreCutForMatchingButKeptInThePath) {
    qvtest::TempTree tree;
    tree.AddFile("memo.txt  ");
    tree.AddFolder("src ");
    const Found found = Search(tree.Root(), {{}, {"txt"}, {"src"}, true});
    ASSERT_THAT(found.files, ElementsAre("memo.txt  "));
    EXPECT_THAT(found.dirs, ElementsAre("src "));
    EXPECT_EQ(access((tree.Root() + "/" + found.files[0]).c_str(), F_OK), 0);
}

TEST(CQvFileMngFindTest, ARootEndingInASeparatorGivesADoubledSeparator) {
    qvtest::TempTree tree;
    tree.AddFile("a.txt");
    CQvFileMng engine;
    const QvString path = Native(tree.Root() + "/");
    const QvStringArray none, exts = Filters({"txt"});
    QvStringArray files, folders;
    engine.FindFiles(&path, &files, &folders, &none, &exts, &none, true);
    ASSERT_EQ(files.GetCount(), 1);
    EXPECT_EQ(files.GetAt(0).ToUtf8String(), tree.Root() + "//a.txt");
}

TEST(CQvFileMngFindTest, NamesThatAreNotUtf8AreFoundAndTheirPathsOpenThem) {
    qvtest::TempTree tree;
    const std::string odd = "bad\xFF\xFEname.txt";
    tree.AddFile(odd, "payload");
    tree.AddFile("caf\xC3\xA9.txt");
    // A stray byte must not join a character across a removed extension.
    tree.AddFile("\xC3txt\xA9.txt");
    const Found found = Search(tree.Root(), {{"\xC3\xA9"}, {"txt"}, {}, true});
    EXPECT_THAT(found.files, ElementsAre("caf\xC3\xA9.txt"));

    CQvFileMng engine;
    const QvString path = Native(tree.Root());
    const QvStringArray names = Filters({"name"}), none;
    QvStringArray files, folders;
    engine.FindFiles(&path, &files, &folders, &names, &none, &none, true);
    ASSERT_EQ(files.GetCount(), 1);
    EXPECT_EQ(files.GetAt(0).ToUtf8String(), tree.Path(odd));
    const int fd = open(files.GetAt(0).ToUtf8String().c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    if (fd >= 0)
        close(fd);
}

TEST(CQvFileMngFindTest, LinksToFoldersAreFoldersButLoopsEnd) {
    qvtest::TempTree tree;
    tree.AddFile("real/src/in.txt");
    tree.AddLink("real/back", "..");        // a loop to the root
    tree.AddLink("real/self", ".");         // a loop to itself
    tree.AddLink("elsewhere", "real/src");  // a second way into a folder
    tree.AddLink("dangling.txt", "missing");
    const Found found = Search(tree.Root(), {{}, {"txt"}, {"src", "elsewhere", "back"}, true});
    EXPECT_THAT(found.dirs, UnorderedElementsAreArray({"real/src", "real/back", "elsewhere"}));
    EXPECT_THAT(found.files,
                UnorderedElementsAreArray({"real/src/in.txt", "elsewhere/in.txt", "dangling.txt"}));
}

TEST(CQvFileMngFindTest, UnlistableFoldersAreSkippedAndReported) {
    qvtest::TempTree tree;
    tree.AddFile("open/a.txt");
    tree.AddFile("closed/b.txt");
    using Errors = std::vector<std::pair<std::string, int>>;
    const Found missing = Search(tree.Path("missing"), {{}, {"txt"}, {}, true});
    EXPECT_THAT(missing.files, IsEmpty());
    EXPECT_EQ(missing.errors, (Errors{{tree.Path("missing"), ENOENT}}));
    const Found file = Search(tree.Path("open/a.txt"), {{}, {"txt"}, {}, true});
    EXPECT_THAT(file.files, IsEmpty());
    EXPECT_EQ(file.errors, (Errors{{tree.Path("open/a.txt"), ENOTDIR}}));

    chmod(tree.Path("closed").c_str(), 0);
    const std::string failure = qvtest::RunAsOrdinaryUser(tree.Root(), [&]() -> std::string {
        const Found found = Search(tree.Root(), {{}, {"txt"}, {}, true});
        if (found.files != std::vector<std::string>{"open/a.txt"})
            return "files found: " + std::to_string(found.files.size());
        if (found.errors != Errors{{tree.Path("closed"), EACCES}})
            return "errors reported: " + std::to_string(found.errors.size());
        return {};
    });
    EXPECT_EQ(failure, "");
}

class StopAtFirstHit final : public IQvFileMngEventDelegate {
public:
    explicit StopAtFirstHit(QvEvent& stop) : m_stop(stop) {}
    void onFindCount(int, int) override {
        ++nHits;
        m_stop.Set();
    }
    void onFindReserved1(int, int, int) override {}
    void onFindReserved2(int, int, int) override {}
    void onFindReserved3(int, int, int) override {}
    void onFindReserved4(int, int, int) override {}
    int nHits = 0;

private:
    QvEvent& m_stop;
};

TEST(CQvFileMngFindTest, AStopEndsTheWalkBeforeTheNextEntry) {
    qvtest::TempTree tree;
    for (int i = 0; i < 50; ++i)
        tree.AddFile("d" + std::to_string(i % 5) + "/f" + std::to_string(i) + ".txt");
    QvEvent stop;
    StopAtFirstHit sink(stop);
    CQvFileMng engine;
    engine.SetEventDelegate(&sink);
    const QvString path = Native(tree.Root());
    const QvStringArray exts = Filters({"txt"});
    QvStringArray files, folders;
    engine.FindFiles(&path, &files, &folders, nullptr, &exts, nullptr, true, &stop);
    EXPECT_EQ(files.GetCount(), 1);
    EXPECT_EQ(sink.nHits, 1);
}

TEST(CQvFileMngFindTest, TheSharedInstanceIsOne) {
    EXPECT_EQ(CQvFileMng::GetInstance(), CQvFileMng::GetInstance());
    EXPECT_EQ(CQvFileMng::GetInstance()->GetEventDelegate(), nullptr);
}

}  // namespace
