// The walk that reads folders ahead on several threads against the walk on one: the same
// results in the same order and the same reports to the caller, on the caller's thread.
#include "search/QvReadAheadWalk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/CQvWinUtilFunc.h"
#include "foundation/QvEvent.h"
#include "foundation/QvPath.h"
#include "http/SanitizerBuild.h"
#include "platform/FolderHandle.h"
#include "search/CQvFileMng.h"
#include "search/QvFindWalk.h"
#include "search/QvSearchThreadsSetting.h"
#include "support/AsOrdinaryUser.h"
#include "support/AwkwardTree.h"
#include "support/FilterLists.h"
#include "support/FindSink.h"
#include "support/NamedTrees.h"
#include "support/RecordingUiHost.h"
#include "support/ScopedFileLimit.h"
#include "support/ScopedMount.h"
#include "support/TempTree.h"
#include "support/ThreadCount.h"

namespace {

using qvtest::Named;
using testing::IsEmpty;
using testing::UnorderedElementsAreArray;

using qvtest::Filters;

std::vector<std::string> Bytes(const QvStringArray& list) {
    std::vector<std::string> out;
    for (const QvString& path : list)
        out.push_back(qv::ToNativePath(path));
    return out;
}

// Everything the walk tells its caller, in order, and whether any of it came on another thread.
class EventLog final : public qvtest::FindSink {
public:
    void onFindCount(int nFile, int nDirectory) override {
        Note("count " + std::to_string(nFile) + " " + std::to_string(nDirectory));
    }
    void onFindError(const QvString& strFolder, int nError) override {
        Note("error " + qv::ToNativePath(strFolder) + ": " + std::strerror(nError));
    }

    std::vector<std::string> events;
    bool bOtherThread = false;

private:
    void Note(std::string event) {
        bOtherThread = bOtherThread || std::this_thread::get_id() != m_caller;
        events.push_back(std::move(event));
    }
    std::thread::id m_caller = std::this_thread::get_id();
};

// The bytes of each file result's path, as the walk hands them over.
class PathBytesLog final : public qv::IQvFindPathBytes {
public:
    void onFindFileBytes(std::string_view folder, std::string_view name) override {
        paths.push_back(std::string(folder) + "/" + std::string(name));
    }
    std::vector<std::string> paths;
};

struct Query {
    std::vector<std::string> names;
    std::vector<std::string> exts;
    std::vector<std::string> dirs;
    qv::QvSearchOptions options = {};
};

// Every file; every folder entered (its "." entry); a mixed query; one that finds nothing.
const Query kQueries[] = {
    {{""}, {}, {"."}},
    {{"e", "report"}, {"txt", "doc"}, {"src", "d", ".."}},
    {{}, {"txt"}, {}},
    {{"zz_none"}, {}, {}},
};

struct Outcome {
    std::vector<std::string> files;
    std::vector<std::string> dirs;
    std::vector<std::string> events;
    std::vector<std::string> pathBytes;
    bool bOtherThread = false;
    unsigned nReaders = 0;
    std::uint64_t nEntriesListed = 0;
    std::size_t nFoldersKept = 0;
};

// Knobs of the read-ahead walk; 0 readers is the walk on one thread.
struct WalkSetup {
    unsigned nReaders = 0;
    bool bFromStart = true;
    std::size_t nKeptFolders = ~std::size_t{0};  // all: the walk's own choice
    std::size_t nWindowBytes = qv::QvReadAheadWalk::kDefaultWindowBytes;
    const QvEvent* pStop = nullptr;
    bool bPathBytes = false;  // the bytes of the paths handed over too
    // The walk lists every folder itself that a reader is still at when the walk needs it.
    bool bListInstead = false;
    // The each-folder-once check keeps every folder it entered: the simple rule, as on a
    // system that tells nothing of mounts.
    bool bKeepEvery = false;
};

Outcome Search(const std::string& root, const Query& q, const WalkSetup& setup,
               IQvFileMngEventDelegate* pSink = nullptr) {
    EventLog log;
    const QvStringArray names = Filters(q.names), exts = Filters(q.exts), dirs = Filters(q.dirs);
    QvStringArray files, folders;
    Outcome outcome;
    IQvFileMngEventDelegate* const pReports = pSink != nullptr ? pSink : &log;
    PathBytesLog bytes;
    qv::IQvFindPathBytes* const pBytes = setup.bPathBytes ? &bytes : nullptr;
    if (setup.nReaders == 0) {
        qv::QvFindWalk walk(names, exts, dirs, files, folders, pReports, true, q.options);
        walk.SetKeepEveryFolder(setup.bKeepEvery);
        walk.SetPathBytes(pBytes);
        walk.Run(qv::FromNativePath(root), setup.pStop);
        outcome.nFoldersKept = walk.FoldersKept();
    } else {
        qv::QvReadAheadWalk walk(names, exts, dirs, files, folders, pReports, setup.nReaders,
                                 q.options);
        walk.SetReadersFromStart(setup.bFromStart);
        if (setup.nKeptFolders != ~std::size_t{0})
            walk.SetKeptFolders(setup.nKeptFolders);
        walk.SetWindowBytes(setup.nWindowBytes);
        walk.SetKeepEveryFolder(setup.bKeepEvery);
        if (setup.bListInstead)
            walk.SetListInsteadAfter(std::chrono::microseconds{0});
        walk.SetPathBytes(pBytes);
        walk.Run(qv::FromNativePath(root), setup.pStop);
        outcome.nReaders = walk.ReadersStarted();
        outcome.nEntriesListed = walk.EntriesListed();
        outcome.nFoldersKept = walk.FoldersKept();
    }
    outcome.files = Bytes(files);
    outcome.dirs = Bytes(folders);
    outcome.events = log.events;
    outcome.pathBytes = bytes.paths;
    outcome.bOtherThread = log.bOtherThread;
    return outcome;
}

// Empty when every query gives with each setup, rounds times, what the walk on one thread gives
// that keeps every folder it entered; else what differed first.
std::string CompareWithOneThread(const std::string& root, const std::vector<WalkSetup>& setups,
                                 int nRounds,
                                 const std::vector<Query>& queries = {std::begin(kQueries),
                                                                      std::end(kQueries)}) {
    for (std::size_t nQuery = 0; nQuery < queries.size(); ++nQuery) {
        const Query& query = queries[nQuery];
        const Outcome one = Search(root, query, {.bKeepEvery = true});
        for (int round = 0; round < nRounds; ++round) {
            for (const WalkSetup& setup : setups) {
                const Outcome many = Search(root, query, setup);
                const std::string where = "with " + std::to_string(setup.nReaders) +
                                          " readers, round " + std::to_string(round) + ", query " +
                                          std::to_string(nQuery) + ": ";
                if (setup.bPathBytes) {
                    if (many.pathBytes != one.files)
                        return where + "the bytes handed over are not the results' paths";
                    if (many.files != std::vector<std::string>(one.files.size()))
                        return where + "files handed over as bytes still carry their paths";
                } else if (many.files != one.files) {
                    return where + "the files differ";
                }
                if (many.dirs != one.dirs)
                    return where + "the folders differ";
                if (many.events != one.events)
                    return where + "the reports differ";
                if (many.bOtherThread)
                    return where + "a report came on another thread";
                if (setup.nReaders > 0 && many.nReaders == 0 && setup.bFromStart)
                    return where + "no reader ran";
            }
        }
    }
    return {};
}

qv::QvSearchOptions Options(std::vector<std::string> patterns, std::vector<std::string> excludes,
                            bool bMatchCase, bool bOneFileSystem, bool bFollowLinks) {
    qv::QvSearchOptions options;
    options.arrPatternFilter = Filters(patterns);
    options.arrExcludeFilter = Filters(excludes);
    options.bMatchCase = bMatchCase;
    options.bOneFileSystem = bOneFileSystem;
    options.bFollowLinks = bFollowLinks;
    return options;
}

// Each option alone, on queries that let it show, and all of them at once.
const std::vector<Query>& OptionQueries() {
    static const std::vector<Query> queries = {
        {{"E", "REPORT"}, {"TXT"}, {"SRC", "D"}, Options({}, {}, false, false, true)},
        {{"e"},
         {},
         {},
         Options({"*.txt", "[!a-m]*", "*\\*", "?", "*\xC3\xA9*"}, {}, true, false, true)},
        {{""}, {}, {"."}, Options({}, {"src", "d", "sub-0500", "real", "x"}, true, false, true)},
        {{""}, {}, {".", "back", "self", "elsewhere", "to-a"}, Options({}, {}, true, false, false)},
        {{""}, {}, {".", "tm"}, Options({}, {}, true, true, true)},
        {{"E"},
         {"txt"},
         {".", "SRC"},
         Options({"*.TXT", "[a-f]*"}, {"D", "Real"}, false, true, false)},
    };
    return queries;
}

// The walk on one thread as it runs, and with readers.
const std::vector<WalkSetup> kOneTwoEight = {{.nReaders = 0},
                                             {.nReaders = 1},
                                             {.nReaders = 2},
                                             {.nReaders = 8},
                                             {.nReaders = 8, .bListInstead = true}};
// As the engine runs it: the walk lists the first folders itself and the readers join later.
const std::vector<WalkSetup> kJoiningLater = {{.nReaders = 2, .bFromStart = false},
                                              {.nReaders = 8, .bFromStart = false}};

TEST(QvReadAheadWalkTest, NamedTreesGiveWhatTheWalkOnOneThreadGives) {
    struct Case {
        const char* what;
        Named name;
        int nRounds;
    } const cases[] = {
        {"basic", Named::Basic, 10}, {"links", Named::Links, 10}, {"loops", Named::Loops, 10},
        {"perms", Named::Perms, 5},  {"deep", Named::Deep, 2},    {"wide", Named::Wide, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::TempTree tree;
        qvtest::Build(tree, c.name, "t");
        EXPECT_EQ(CompareWithOneThread(tree.Path("t"), kOneTwoEight, c.nRounds), "");
        EXPECT_EQ(CompareWithOneThread(tree.Path("t"), kJoiningLater, 1), "");
    }
}

TEST(QvReadAheadWalkTest, AnAwkwardTreeGivesWhatTheWalkOnOneThreadGives) {
    qvtest::TempTree tree;
    ASSERT_GT(qvtest::BuildAwkwardTree(tree, "t", 14), 2000u);
    EXPECT_EQ(CompareWithOneThread(tree.Path("t"), kOneTwoEight, 5), "");
    EXPECT_EQ(CompareWithOneThread(tree.Path("t"), kJoiningLater, 3), "");
}

// The options change what is listed and entered; the two walks must still agree on all of it,
// links and loops, folders nobody may read and names that are not UTF-8 included.
TEST(QvReadAheadWalkTest, EveryOptionGivesWhatTheWalkOnOneThreadGives) {
    for (const Named name : {Named::Basic, Named::Links, Named::Loops, Named::Perms, Named::Wide}) {
        SCOPED_TRACE(static_cast<int>(name));
        qvtest::TempTree tree;
        qvtest::Build(tree, name, "t");
        EXPECT_EQ(CompareWithOneThread(tree.Path("t"), kOneTwoEight, 2, OptionQueries()), "");
    }
    qvtest::TempTree tree;
    qvtest::BuildAwkwardTree(tree, "t", 24);
    EXPECT_EQ(CompareWithOneThread(tree.Path("t"), kOneTwoEight, 2, OptionQueries()), "");
    EXPECT_EQ(CompareWithOneThread(tree.Path("t"), kJoiningLater, 1, OptionQueries()), "");
}

// Links from folders all over the tree to folders all over it, by absolute paths, and to folders
// outside it, with links from there back in: a folder comes before the walk's path, after it,
// above it, below a folder the walk left or one it has not reached.
void AddLinksEverywhere(qvtest::TempTree& tree, const std::string& at, const std::string& outside,
                        unsigned seed) {
    std::vector<std::string> folders{at};
    for (const std::string& entry : tree.List(at)) {
        const std::string folder = at + "/" + entry.substr(0, entry.size() - 1);
        if (entry.back() == '/' && ::access(tree.Path(folder).c_str(), W_OK | X_OK) == 0)
            folders.push_back(folder);
    }
    tree.AddFile(outside + "/o1/o2/out.txt");
    tree.AddFile(outside + "/o3/other.txt");
    const std::vector<std::string> outer = {outside, outside + "/o1", outside + "/o1/o2",
                                            outside + "/o3"};
    std::mt19937 random(seed);
    const auto pick = [&](const std::vector<std::string>& from) {
        return from[random() % from.size()];
    };
    for (int i = 0; i < 60; ++i) {
        const std::string target = i % 5 == 0 ? pick(outer) : pick(folders);
        tree.AddLink(pick(folders) + "/ln" + std::to_string(i), tree.Path(target));
    }
    for (int i = 0; i < 6; ++i)
        tree.AddLink(pick(outer) + "/back" + std::to_string(i), tree.Path(pick(folders)));
}

TEST(QvReadAheadWalkTest, LinksEverywhereGiveWhatTheWalkOnOneThreadGives) {
    for (const unsigned seed : {31u, 32u, 33u}) {
        SCOPED_TRACE(seed);
        qvtest::TempTree tree;
        qvtest::BuildAwkwardTree(tree, "t", seed);
        qvtest::Build(tree, Named::Links, "t/links");
        AddLinksEverywhere(tree, "t", "outside", seed);
        EXPECT_EQ(CompareWithOneThread(tree.Path("t"), kOneTwoEight, 2), "");
        EXPECT_EQ(CompareWithOneThread(tree.Path("t"), kOneTwoEight, 1, OptionQueries()), "");
        // Folders nobody may list stop a link's way up.
        const std::string failure = qvtest::RunAsOrdinaryUser(
            tree.Root(), [&] { return CompareWithOneThread(tree.Path("t"), kOneTwoEight, 1); });
        EXPECT_EQ(failure, "");
    }
}

// Each folder once in memory that does not grow with the tree: only the folders reached through
// a link (and a few on their way up) are kept.
TEST(QvReadAheadWalkTest, TheFoldersKeptToWalkEachOnceAreThoseReachedThroughLinks) {
    qvtest::TempTree tree;
    for (int i = 0; i < 600; ++i)
        tree.AddFile("t/f" + std::to_string(i % 30) + "/g" + std::to_string(i) + "/x.txt");
    for (const WalkSetup& setup : {WalkSetup{.nReaders = 0}, WalkSetup{.nReaders = 8}}) {
        SCOPED_TRACE(setup.nReaders);
        EXPECT_EQ(Search(tree.Path("t"), kQueries[2], setup).nFoldersKept, 1u);
        WalkSetup every = setup;
        every.bKeepEvery = true;
        EXPECT_EQ(Search(tree.Path("t"), kQueries[2], every).nFoldersKept, 631u);
    }
    for (int i = 0; i < 5; ++i)
        tree.AddLink("t/f" + std::to_string(i) + "/link", tree.Path("t/f" + std::to_string(i + 7)));
    for (const WalkSetup& setup : {WalkSetup{.nReaders = 0}, WalkSetup{.nReaders = 8}}) {
        SCOPED_TRACE(setup.nReaders);
        const Outcome outcome = Search(tree.Path("t"), kQueries[2], setup);
        EXPECT_GE(outcome.nFoldersKept, 1u);
        EXPECT_LE(outcome.nFoldersKept, 1u + 5u);
        EXPECT_EQ(outcome.files, Search(tree.Path("t"), kQueries[2], {.bKeepEvery = true}).files);
    }
}

// A file system mounted in the tree is entered once, also through links into it that come
// before or after it in the walk's order; a folder of the tree mounted beside it, after it, or
// the tree mounted inside itself, shows folders whose identities do not tell their places, and
// is walked once too.
TEST(QvReadAheadWalkTest, MountsAreWalkedOnceWhereverTheySit) {
    if (!qvtest::MakePrivateMounts())
        GTEST_SKIP() << "making mounts needs the right to (CAP_SYS_ADMIN)";
    qvtest::TempTree tree;
    tree.AddFolder("t/x");
    tree.AddFolder("t/y");
    const std::vector<std::string> order = tree.ListingOrder("t");
    ASSERT_EQ(order.size(), 2u);
    const std::string first = "t/" + order[0], second = "t/" + order[1];
    qvtest::Build(tree, Named::Basic, first + "/src");
    std::vector<std::unique_ptr<qvtest::ScopedMount>> mounts;
    const auto mount = [&](const char* source, const std::string& at, const char* type,
                           unsigned long flags) {
        tree.AddFolder(at);
        mounts.push_back(std::make_unique<qvtest::ScopedMount>(source, tree.Path(at), type, flags));
        return mounts.back()->bMounted;
    };
    for (const std::string& at : {first + "/tm", second + "/tm"}) {
        ASSERT_TRUE(mount("none", at, "tmpfs", 0));
        tree.AddFile(at + "/in/deep/x.txt");
        tree.AddFile(at + "/y.txt");
    }
    tree.AddLink(second + "/to-tm", tree.Path(first + "/tm/in"));
    tree.AddLink(first + "/to-tm", tree.Path(second + "/tm/in"));
    EXPECT_EQ(CompareWithOneThread(tree.Path("t"), kOneTwoEight, 1), "");
    EXPECT_EQ(CompareWithOneThread(tree.Path("t"), kOneTwoEight, 1, OptionQueries()), "");
    ASSERT_TRUE(mount(tree.Path(first + "/src").c_str(), second + "/bind", nullptr, MS_BIND));
    ASSERT_TRUE(mount(tree.Path("t").c_str(), second + "/loop", nullptr, MS_BIND));
    EXPECT_EQ(CompareWithOneThread(tree.Path("t"), kOneTwoEight, 1), "");
    EXPECT_EQ(CompareWithOneThread(tree.Path("t"), kOneTwoEight, 1, OptionQueries()), "");
    for (const Outcome& outcome : {Search(tree.Path("t"), kQueries[2], {}),
                                   Search(tree.Path("t"), kQueries[2], {.nReaders = 8})}) {
        for (const std::string& file : outcome.files) {
            EXPECT_EQ(file.find("/bind/"), std::string::npos) << file;
            EXPECT_EQ(file.find("/loop/"), std::string::npos) << file;
        }
    }
}

// Files listed once per filter they match, names that are not UTF-8, blanks at the end, a
// listing that comes to a reader in pieces, and folders opened again from their ancestors.
TEST(QvReadAheadWalkTest, ThePathBytesHandedOverAreTheResultsAsTheFileSystemNamesThem) {
    qvtest::TempTree tree;
    qvtest::BuildAwkwardTree(tree, "t", 23);
    qvtest::Build(tree, Named::Links, "t/links");
    tree.AddFile("t/blank end  /\xFF half\xC3 /in.txt");
    const std::vector<WalkSetup> setups = {
        {.nReaders = 0, .bPathBytes = true},
        {.nReaders = 1, .bPathBytes = true},
        {.nReaders = 8, .bPathBytes = true},
        {.nReaders = 3, .nKeptFolders = 0, .nWindowBytes = 1, .bPathBytes = true},
    };
    const std::vector<Query> queries = {
        kQueries[0], kQueries[1], kQueries[2], {{"e", "t"}, {"txt", "TXT"}, {}}};
    EXPECT_EQ(CompareWithOneThread(tree.Path("t"), setups, 3, queries), "");
    // A root written with a separator at its end gives paths with two of them, as the results.
    EXPECT_EQ(CompareWithOneThread(tree.Path("t") + "/", {setups[0], setups[2]}, 1, queries), "");
}

TEST(QvReadAheadWalkTest, FoldersThatCannotBeReadAreReportedInTheWalksOrder) {
    for (const bool bAwkward : {false, true}) {
        SCOPED_TRACE(bAwkward ? "awkward" : "perms");
        qvtest::TempTree tree;
        if (bAwkward)
            qvtest::BuildAwkwardTree(tree, "t", 15);
        else
            qvtest::Build(tree, Named::Perms, "t");
        const std::string root = tree.Path("t");
        const std::string failure = qvtest::RunAsOrdinaryUser(tree.Root(), [&]() -> std::string {
            // The comparison means something only if there is something to report.
            if (Search(root, kQueries[0], {}).events.empty())
                return "nothing was reported";
            return CompareWithOneThread(root, kOneTwoEight, 5);
        });
        EXPECT_EQ(failure, "");
    }
}

TEST(QvReadAheadWalkTest, FoldersOpenedAgainFromAnAncestorAndATinyWindowChangeNothing) {
    qvtest::TempTree tree;
    qvtest::BuildAwkwardTree(tree, "t", 16);
    qvtest::Build(tree, Named::Deep, "t/deep-named");
    // No folder keeps a descriptor for its subfolders: each is opened by the path below the
    // nearest one that does (the root, here; pieces below PATH_MAX on the deep tree); and a
    // window of one byte lets readers list one folder at a time ahead.
    const std::vector<WalkSetup> setups = {
        {.nReaders = 8, .nKeptFolders = 0},
        {.nReaders = 8, .nWindowBytes = 1},
        {.nReaders = 3, .nKeptFolders = 0, .nWindowBytes = 1},
    };
    EXPECT_EQ(CompareWithOneThread(tree.Path("t"), setups, 1, {kQueries[0], kQueries[1]}), "");
}

TEST(QvReadAheadWalkTest, ASmallTreeStaysOnTheCallingThread) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Basic, "t");
    const Outcome alone = Search(tree.Path("t"), kQueries[0], {.nReaders = 8, .bFromStart = false});
    EXPECT_EQ(alone.nReaders, 0u);
    EXPECT_EQ(alone.files, Search(tree.Path("t"), kQueries[0], {}).files);
    const Outcome forced = Search(tree.Path("t"), kQueries[0], {.nReaders = 8});
    EXPECT_EQ(forced.nReaders, 8u);
    // A larger tree gets its readers without being asked.
    qvtest::Build(tree, Named::Wide, "t/wide");
    for (int i = 0; i < 40; ++i)
        tree.AddFolder("t/many/f" + std::to_string(i));
    EXPECT_EQ(Search(tree.Path("t"), kQueries[0], {.nReaders = 8, .bFromStart = false}).nReaders,
              8u);
}

TEST(QvReadAheadWalkTest, TheEngineReadsAheadWithMoreThanOneThreadAndGivesTheSameResults) {
    qvtest::TempTree tree;
    qvtest::BuildAwkwardTree(tree, "t", 17);
    const QvString path = qv::FromNativePath(tree.Path("t"));
    const QvStringArray names = Filters({"e"}), exts = Filters({"txt"}), dirs = Filters({"src"});
    std::vector<std::string> first;
    for (const int nThreads : {1, 4}) {
        CQvFileMng engine;
        EXPECT_EQ(engine.GetSearchThreads(), 1);
        engine.SetSearchThreads(nThreads);
        engine.SetReadersFromStart(true);
        EventLog log;
        engine.SetEventDelegate(&log);
        QvStringArray files, folders;
        engine.FindFiles(&path, &files, &folders, &names, &exts, &dirs, true);
        std::vector<std::string> all = Bytes(files);
        for (const std::string& folder : Bytes(folders))
            all.push_back(folder);
        all.insert(all.end(), log.events.begin(), log.events.end());
        if (first.empty())
            first = all;
        EXPECT_EQ(all, first);
        EXPECT_FALSE(log.bOtherThread);
    }
    CQvFileMng engine;
    engine.SetSearchThreads(0);
    EXPECT_EQ(engine.GetSearchThreads(), 1);
    EXPECT_GE(qv::DefaultSearchThreads(), 1);
    EXPECT_LE(qv::DefaultSearchThreads(), 8);
}

int CountOpenDescriptors() {
    return static_cast<int>(qv::platform::CountOpenDescriptors());
}

// Sets the stop at the first hit, and notes the most descriptors open at any report.
class StopAtFirstHit final : public qvtest::FindSink {
public:
    explicit StopAtFirstHit(QvEvent& stop) : m_stop(stop) {}
    void onFindCount(int, int) override {
        ++nHits;
        nMostOpen = std::max(nMostOpen, CountOpenDescriptors());
        m_stop.Set();
    }
    int nHits = 0;
    int nMostOpen = 0;

private:
    QvEvent& m_stop;
};

TEST(QvReadAheadWalkTest, AStopEndsTheWalkAndItsReadersAtOnceAndLeavesNothingOpen) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Wide, "t");
    qvtest::BuildAwkwardTree(tree, "t/awkward", 18);
    // A sanitizer starts a thread of its own with the first thread the process makes.
    Search(tree.Path("t"), kQueries[3], {.nReaders = 8});
    const std::size_t nThreads = qvtest::CountThreads();
    const int nDescriptors = CountOpenDescriptors();
    for (const char* name : {"entry-0000", "inner.txt", "report"}) {
        SCOPED_TRACE(name);
        QvEvent stop;
        StopAtFirstHit sink(stop);
        const Outcome outcome =
            Search(tree.Path("t"), {{name}, {}, {}}, {.nReaders = 8, .pStop = &stop}, &sink);
        // The results the walk on one thread has at that point: the first hit, no more.
        EXPECT_EQ(sink.nHits, 1);
        ASSERT_EQ(outcome.files.size(), 1u);
        EXPECT_NE(outcome.files[0].find(name), std::string::npos);
        EXPECT_GT(sink.nMostOpen, nDescriptors);  // the readers were at work
        EXPECT_TRUE(qvtest::ThreadsSettleAt(nThreads));
        EXPECT_EQ(CountOpenDescriptors(), nDescriptors);
    }
}

// A stop that comes while the walk lists a large folder itself ends the listing there, as the
// walk on one thread stops in the middle of a folder: the window's events keep coming during
// the listing, and one of them is the stop.
TEST(QvReadAheadWalkTest, AStopDuringALargeListingEndsItThere) {
    qvtest::TempTree tree;
    constexpr int kFiles = 6000;
    for (int i = 0; i < kFiles; ++i)
        tree.AddFile("t/f" + std::to_string(i));
    for (const bool bFromStart : {false, true}) {
        SCOPED_TRACE(bFromStart);
        QvEvent stop;
        qvtest::RecordingUiHost host;
        host.onDispatch = [&] { stop.Set(); };
        const Outcome outcome = Search(tree.Path("t"), {{"zz_none"}, {}, {}},
                                       {.nReaders = 8, .bFromStart = bFromStart, .pStop = &stop});
        EXPECT_GE(host.nDispatched, 1);
        EXPECT_LT(outcome.nEntriesListed, std::uint64_t{kFiles}) << "the whole folder was read";
        EXPECT_TRUE(outcome.files.empty());
    }
}

// Holds the reader that opens the folder "held" until the walk has found a file in it.
class HoldOneReader final : public qv::IQvReaderWatch, public qvtest::FindSink {
public:
    explicit HoldOneReader(const QvStringArray& files) : m_files(files) {}
    void onReaderOpened(std::string_view name) override {
        if (name != "held")
            return;
        m_held.Set();
        bReleasedByWalk = m_release.WaitFor(std::chrono::seconds(10));
    }
    void onFindCount(int nFile, int) override {
        if (nFile > 0 &&
            m_files.GetAt(nFile - 1).ToUtf8String().find("/held/") != std::string::npos)
            m_release.Set();
    }
    // The walk's first pump, before it enters any folder: a reader gets to "held" first.
    void AwaitHeld() { bHeldFirst = m_held.WaitFor(std::chrono::seconds(30)); }

    bool bHeldFirst = false;
    bool bReleasedByWalk = false;

private:
    const QvStringArray& m_files;
    QvEvent m_held;
    QvEvent m_release;
};

// A reader that gets no further in a folder (the machine gave its processor to other work) does
// not hold up the walk: the walk lists that folder itself and goes on, and the reader's listing
// is given back once the reader is done, after the walk has left the folder's parent.
TEST(QvReadAheadWalkTest, AReaderHeldUpInAFolderDoesNotHoldUpTheWalk) {
    qvtest::TempTree tree;
    for (const char* file :
         {"t/a/hit-a.txt", "t/d/held/hit-in-held.txt", "t/d/held/sub/hit-sub.txt",
          "t/d/held/sub/deeper/x.txt", "t/d/other/hit-other.txt", "t/e/hit-e.txt", "t/hit-top.txt"})
        tree.AddFile(file);
    const QvStringArray names = Filters({"hit"}), none;
    QvStringArray files, folders;
    HoldOneReader hold(files);
    qvtest::RecordingUiHost host;
    bool bFirstPump = true;
    host.onDispatch = [&] {
        if (std::exchange(bFirstPump, false))
            hold.AwaitHeld();
    };
    qv::QvReadAheadWalk walk(names, none, none, files, folders, &hold, 8);
    walk.SetReadersFromStart(true);
    walk.SetReaderWatch(&hold);
    walk.Run(qv::FromNativePath(tree.Path("t")));
    EXPECT_TRUE(hold.bHeldFirst) << "no reader opened the folder before the walk got there";
    EXPECT_TRUE(hold.bReleasedByWalk) << "the walk waited for the reader";
    EXPECT_EQ(Bytes(files), Search(tree.Path("t"), {{"hit"}, {}, {}}, {}).files);
}

// Notes the most descriptors open at any report.
class OpenCountRecorder final : public qvtest::FindSink {
public:
    void onFindCount(int, int) override { nMost = std::max(nMost, CountOpenDescriptors()); }
    void onFindError(const QvString& strFolder, int nError) override {
        errors.push_back(qv::ToNativePath(strFolder) + ": " + std::strerror(nError));
    }
    int nMost = 0;
    std::vector<std::string> errors;
};

TEST(QvReadAheadWalkTest, ADeepTreeUnderALowDescriptorLimitIsSearchedWholeWithFewDescriptors) {
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Deep, "t");
    for (const rlim_t nLimit : {rlim_t{64}, rlim_t{24}}) {
        SCOPED_TRACE(nLimit);
        const qvtest::ScopedFileLimit limit(nLimit);
        ASSERT_TRUE(limit.IsLowered());
        const int nBefore = CountOpenDescriptors();
        OpenCountRecorder recorder;
        const Outcome outcome =
            Search(tree.Path("t"), {{}, {"txt"}, {}}, {.nReaders = 8}, &recorder);
        std::vector<std::string> expected;
        for (const std::string& file : qvtest::Files(Named::Deep))
            expected.push_back(tree.Path("t/" + file));
        EXPECT_THAT(outcome.files, UnorderedElementsAreArray(expected));
        EXPECT_THAT(recorder.errors, IsEmpty());
        EXPECT_GT(outcome.nReaders, 0u);
        EXPECT_LE(recorder.nMost, nBefore + static_cast<int>(qv::platform::ReadAheadDescriptors()));
    }
}

// Descriptors the process holds already (a Qt program holds dozens) leave the readers fewer:
// the walk must still find what the walk on one thread finds, which gives some back when it
// runs out.
TEST(QvReadAheadWalkTest, DescriptorsTheProcessHoldsAlreadyAreLeftToIt) {
    qvtest::TempTree tree;
    qvtest::BuildAwkwardTree(tree, "t", 19);
    for (const int nHeld : {40, 50, 58}) {
        SCOPED_TRACE(nHeld);
        const qvtest::ScopedFileLimit limit(64);
        ASSERT_TRUE(limit.IsLowered());
        std::vector<int> held;
        while (CountOpenDescriptors() < nHeld) {
            const int fd = ::dup(STDERR_FILENO);
            ASSERT_GE(fd, 0);
            held.push_back(fd);
        }
        // With 58 of 64 held there is no room for a reader at all.
        EXPECT_EQ(
            CompareWithOneThread(tree.Path("t"), nHeld < 58 ? kOneTwoEight : kJoiningLater, 2), "");
        EXPECT_EQ(CompareWithOneThread(tree.Path("t"), kJoiningLater, 1), "");
        for (const int fd : held)
            ::close(fd);
    }
}

long ResidentKb() {
    long nPages = 0, nResident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr)
        return 0;
    if (std::fscanf(f, "%ld %ld", &nPages, &nResident) != 2)
        nResident = 0;
    std::fclose(f);
    return nResident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Notes how far the resident size grew above where it was at the start, at any report.
class ResidentRecorder final : public qvtest::FindSink {
public:
    void onFindCount(int, int) override { nMostKb = std::max(nMostKb, ResidentKb() - m_nStartKb); }
    long nMostKb = 0;

private:
    long m_nStartKb = ResidentKb();
};

TEST(QvReadAheadWalkTest, AChainOfFoldersCostsMemoryInProportionToItsDepth) {
    if (qvtest::kSanitizerBuild)
        GTEST_SKIP() << "a sanitizer's allocator makes the resident size say nothing";
    qvtest::TempTree tree;
    qvtest::Build(tree, Named::Deep, "t");
    // Each folder of the chain waits for the walk to come back up; one that held its path
    // would make the chain cost its depth squared (here some 9 MB).
    ResidentRecorder one;
    Search(tree.Path("t"), {{}, {"txt"}, {}}, {}, &one);
    // A listing buffer kept per level touches a page or two of each: some 9 MB here, against
    // about 1 MB.
    EXPECT_LE(one.nMostKb, 4 * 1024) << "the walk on one thread";
    ResidentRecorder eight;
    Search(tree.Path("t"), {{}, {"txt"}, {}}, {.nReaders = 8}, &eight);
    EXPECT_LE(eight.nMostKb, one.nMostKb + 3 * 1024);
}

// Removes a part of the tree at the first hit, while readers are somewhere below it.
class RemoveAtFirstHit final : public qvtest::FindSink {
public:
    RemoveAtFirstHit(qvtest::TempTree& tree, std::string part) : m_tree(tree), m_part(part) {}
    void onFindCount(int, int) override {
        if (m_bDone)
            return;
        m_bDone = true;
        const std::vector<std::string> entries = m_tree.List(m_part);
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            const std::string path = m_tree.Path(m_part + "/" + *it);
            if (it->back() == '/')
                rmdir(path.c_str());
            else
                unlink(path.c_str());
        }
    }
    void onFindError(const QvString& strFolder, int nError) override {
        errors.emplace_back(qv::ToNativePath(strFolder), nError);
    }
    std::vector<std::pair<std::string, int>> errors;

private:
    qvtest::TempTree& m_tree;
    std::string m_part;
    bool m_bDone = false;
};

TEST(QvReadAheadWalkTest, FoldersThatVanishDuringTheWalkAreReportedAndTheRestIsFound) {
    for (int round = 0; round < 5; ++round) {
        qvtest::TempTree tree;
        tree.AddFile("t/a-first.txt");
        qvtest::BuildAwkwardTree(tree, "t/b-goes", 19);
        qvtest::Build(tree, Named::Basic, "t/c-stays");
        const Outcome whole = Search(tree.Path("t"), {{}, {"txt"}, {}}, {});
        // A folder the whole walk reached through a link may, once the link's target is gone,
        // come by its own path, which readers listed before: any real path of a file counts.
        std::vector<std::string> real = whole.files;
        for (const std::string& entry : tree.List("t/b-goes"))
            real.push_back(tree.Path("t/b-goes/" + entry));
        RemoveAtFirstHit sink(tree, "t/b-goes");
        const Outcome outcome = Search(tree.Path("t"), {{}, {"txt"}, {}}, {.nReaders = 8}, &sink);
        // Whatever the readers had listed of the part that went is reported; the rest of it is
        // gone, with its folders named as missing; everything else is there.
        for (const auto& [folder, nError] : sink.errors) {
            EXPECT_EQ(folder.compare(0, tree.Path("t/b-goes").size(), tree.Path("t/b-goes")), 0);
            EXPECT_TRUE(nError == ENOENT || nError == EACCES) << folder << " " << nError;
        }
        std::vector<std::string> kept;
        for (const std::string& file : whole.files) {
            if (file.find("/b-goes/") == std::string::npos)
                kept.push_back(file);
        }
        std::vector<std::string> found;
        for (const std::string& file : outcome.files) {
            EXPECT_NE(std::find(real.begin(), real.end(), file), real.end()) << file;
            if (file.find("/b-goes/") == std::string::npos)
                found.push_back(file);
        }
        EXPECT_EQ(found, kept);
    }
}

}  // namespace
