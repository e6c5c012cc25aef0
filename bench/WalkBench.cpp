// Times qvtrawlix-find against GNU find on the same warm trees (a wide synthetic one and a
// chain deeper than PATH_MAX), measures what the walk's bookkeeping costs, the memory each
// stored result takes, and the tree copy and delete against cp -r and rm -rf.
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchRun.h"
#include "SyntheticTree.h"
#include "TreeOpsBench.h"
#include "foundation/CQvWinUtilFunc.h"
#include "foundation/QvEvent.h"
#include "foundation/QvStringArray.h"
#include "search/QvFindWalk.h"

namespace {

using qvbench::Median;
using qvbench::RunQuiet;
using qvbench::TimeMs;

struct Options {
    std::string root = "/tmp/qvbench-tree";
    std::string deepRoot = "/tmp/qvbench-deep";
    qvbench::TreeShape shape;
    int deepLevels = 30000;
    int rounds = 7;
    bool bTreeOps = true;
};

// A name that needs a value is ignored when it stands last. --no-tree-ops takes none, so the loop
// moves on by one and each value is consumed by its own branch.
Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const bool bValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--tree") == 0 && bValue)
            o.root = argv[++i];
        else if (std::strcmp(argv[i], "--deep-tree") == 0 && bValue)
            o.deepRoot = argv[++i];
        else if (std::strcmp(argv[i], "--entries") == 0 && bValue)
            o.shape.entries = std::stoul(argv[++i]);
        else if (std::strcmp(argv[i], "--deep") == 0 && bValue)
            o.deepLevels = std::stoi(argv[++i]);
        else if (std::strcmp(argv[i], "--rounds") == 0 && bValue)
            o.rounds = std::stoi(argv[++i]);
        else if (std::strcmp(argv[i], "--no-tree-ops") == 0)
            o.bTreeOps = false;
    }
    return o;
}

QvStringArray One(const char16_t* text) {
    QvStringArray list;
    if (text != nullptr)
        list.Add(QvString(text));
    return list;
}

// A window layer that only counts, to weigh the walk's pumping.
class CountingHost final : public IQvUiHost {
public:
    void DispatchPendingEvents() override { ++nDispatched; }
    bool ChooseFolder(QvOwnerWindow*, const QvString&, const QvString&, QvString&) override {
        return false;
    }
    long nDispatched = 0;
};

// The defaults are the plain walk, so a comparison passes empty braces for that and names only the
// field that differs. Designated initialisers must keep the order of the fields.
struct WalkSetup {
    bool bWalkOnce = true;
    std::size_t nMaxOpen = 0;  // 0: the walk's own bound
    bool bHost = false;
    bool bStopSignal = false;
};

// Each call walks into fresh lists with a fresh walk, so no result carries over. Only Run is
// timed; setting up the walk and freeing the results are not.
double TimeWalk(const std::string& root, const WalkSetup& setup) {
    const QvStringArray names, exts = One(u"txt"), dirs;
    QvStringArray files, folders;
    qv::QvFindWalk walk(names, exts, dirs, files, folders, nullptr, true);
    walk.SetWalkOnce(setup.bWalkOnce);
    if (setup.nMaxOpen > 0)
        walk.SetMaxOpenFolders(setup.nMaxOpen);
    CountingHost host;
    if (setup.bHost)
        CQvWinUtilFunc::GetInstance()->SetUiHost(&host);
    // Nothing sets it, so it never ends the walk, and the time shows only what watching it costs.
    const QvEvent stop;
    const double ms =
        TimeMs([&] { walk.Run(QvString(root.c_str(), -1), setup.bStopSignal ? &stop : nullptr); });
    // host dies with this call, so the shared pointer to it has to be cleared first. This is done
    // even when none was set.
    CQvWinUtilFunc::GetInstance()->SetUiHost(nullptr);
    return ms;
}

// The cost of one part of the bookkeeping: the walk with it against the walk without.
void CompareWalks(const std::string& root, int rounds, const char* what, const WalkSetup& with,
                  const WalkSetup& without) {
    TimeWalk(root, with);
    std::vector<double> a, b;
    for (int r = 0; r < rounds; ++r) {
        a.push_back(TimeWalk(root, with));
        b.push_back(TimeWalk(root, without));
    }
    // 110 ms with and 100 ms without print +10.0 %; a negative figure means the walk with the part
    // was the faster one.
    std::printf("%-28s walk %7.1f ms with, %7.1f ms without: %+5.1f %%\n", what, Median(a),
                Median(b), (Median(a) / Median(b) - 1.0) * 100);
}

// Both vectors are full command lines, program first. The goal is the highest ratio of our median
// to that of find which still passes.
struct Query {
    const char* what;
    std::vector<std::string> ours;
    std::vector<std::string> find;
    double goal;
};

// Runs each command once untimed to warm the caches, then lets them take turns. False stands for a
// failed run as well as for a missed goal.
bool CompareWithFind(const Query& q, int rounds) {
    RunQuiet(q.ours);
    RunQuiet(q.find);
    std::vector<double> oursMs, findMs;
    long oursRss = 0, findRss = 0;
    for (int r = 0; r < rounds; ++r) {
        const qvbench::RunResult a = RunQuiet(q.ours);
        const qvbench::RunResult b = RunQuiet(q.find);
        if (!a.ok || !b.ok) {
            std::fprintf(stderr, "a run failed for %s\n", q.what);
            return false;
        }
        oursMs.push_back(a.ms);
        findMs.push_back(b.ms);
        // Memory keeps the highest peak of all rounds, while the times go by their median.
        oursRss = std::max(oursRss, a.maxRssKb);
        findRss = std::max(findRss, b.maxRssKb);
    }
    const double ratio = Median(oursMs) / Median(findMs);
    std::printf(
        "%-16s qvtrawlix-find %8.1f ms  find %8.1f ms  ratio %.2f (goal %.2f)  "
        "peak memory %ld KiB vs %ld KiB\n",
        q.what, Median(oursMs), Median(findMs), ratio, q.goal, oursRss, findRss);
    return ratio <= q.goal;
}

void MeasureMemory(const std::string& root) {
    const QvStringArray everything = One(u""), none;
    QvStringArray files, folders;
    const std::size_t before = mallinfo2().uordblks;
    {
        // The walk lives in a block of its own and is gone before the second reading, so its own
        // state is not charged to the results, which stay in the lists outside.
        qv::QvFindWalk walk(everything, none, none, files, folders, nullptr, true);
        walk.Run(QvString(root.c_str(), -1));
    }
    const std::size_t after = mallinfo2().uordblks;
    double units = 0;
    for (const QvString& f : files)
        units += f.GetLength();
    const double count = files.GetCount();
    const double average = units / count;
    // At an average of 50 units the limit is 164 bytes: two for each unit and 64 on top. The
    // outcome is printed and does not touch the exit code.
    const double perResult = static_cast<double>(after - before) / count;
    std::printf(
        "memory: %d results of %.1f units on average take %.1f bytes each "
        "(goal under 2L+64 = %.1f): %s\n",
        files.GetCount(), average, perResult, 2 * average + 64,
        perResult < 2 * average + 64 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = ParseOptions(argc, argv);
    const std::size_t made = qvbench::EnsureSyntheticTree(o.root, o.shape);
    if (made == 0 || !qvbench::EnsureDeepChain(o.deepRoot, o.deepLevels)) {
        std::fprintf(stderr, "could not build the trees in %s and %s\n", o.root.c_str(),
                     o.deepRoot.c_str());
        return 1;
    }
    const std::string ours = QV_FIND_PROGRAM;
    const std::string find = "find";
    // The last query keeps a pointer into this string, so it must live as long as queries does.
    const std::string deep = std::to_string(o.deepLevels) + " levels";
    std::printf(
        "trees: %s, %zu entries; %s, a chain of %d folders; %d interleaved rounds, "
        "medians\n",
        o.root.c_str(), made, o.deepRoot.c_str(), o.deepLevels, o.rounds);
    // The walk on one thread, as these goals were set for it; bench/ReadAheadBench.cpp
    // measures the readers.
    const Query queries[] = {
        {"extension txt",
         {ours, "-j", "1", "--ext", "txt", o.root},
         {find, o.root, "-type", "f", "-name", "*.txt"},
         0.6},
        {"name report",
         {ours, "-j", "1", "--name", "report", o.root},
         {find, o.root, "-type", "f", "-name", "*report*"},
         0.6},
        {"folder src",
         {ours, "-j", "1", "--folder", "src", o.root},
         {find, o.root, "-type", "d", "-name", "src"},
         0.6},
        {deep.c_str(),
         {ours, "-j", "1", "--ext", "txt", o.deepRoot},
         {find, o.deepRoot, "-type", "f", "-name", "*.txt"},
         1.0},
    };
    bool allMet = true;
    // The comparison stands left of the &&, so each query runs even after an earlier one has
    // missed its goal.
    for (const Query& q : queries)
        allMet = CompareWithFind(q, o.rounds) && allMet;

    // The first setup is the walk with the part, the second the walk without it. Walking each
    // folder once is the default, so here the second is the one that departs from it.
    CompareWalks(o.root, o.rounds, "each folder once:", {}, {.bWalkOnce = false});
    CompareWalks(o.root, o.rounds, "at most 2 folders open:", {.nMaxOpen = 2}, {});
    // A bound of 1000000 lies far above the default chain of 30000 folders, so it is never reached
    // there.
    CompareWalks(o.deepRoot, o.rounds, "deep, bounded / unbounded:", {}, {.nMaxOpen = 1000000});
    CompareWalks(o.root, o.rounds, "pumping a window layer:", {.bHost = true}, {});
    CompareWalks(o.root, o.rounds, "reading a stop signal:", {.bStopSignal = true}, {});
    MeasureMemory(o.root);
    // Runs whatever the goals gave. False means here that an operation failed; the ratios of copy
    // and delete are printed but not judged. Exit code 3 can thus stand for a slow query, a failed
    // run, or a failed copy or delete.
    if (o.bTreeOps)
        allMet = qvbench::CompareTreeOps(o.root, o.deepRoot, o.deepLevels, o.rounds) && allMet;
    return allMet ? 0 : 3;
}
