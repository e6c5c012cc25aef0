// Times qvtrawlix-find reading folders ahead on several threads against the benchmark's own
// read loop on one thread, an unordered walk on eight threads (the floor) and GNU find, on a
// tree of 300,000 entries and one of a million, warm and, where the machine allows it, cold (a
// file system of its own, mounted again before every run); and its peak resident size on both
// trees against find's. Every figure comes from the same interleaved rounds: each run is set
// against the read loop of its own round, so the ratios hold while the machine's load changes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "BenchRun.h"
#include "ColdTree.h"
#include "SyntheticTree.h"

namespace {

using qvbench::LoadAverage;
using qvbench::Median;
using qvbench::Percentile;

// Settings that ParseOptions fills and main hands on to Warm and Cold; a field that no argument
// names keeps the value given here.
struct Options {
    std::string root = "/tmp/qvbench-tree";
    std::string largeRoot = "/tmp/qvbench-tree-1m";
    std::string image = "/tmp/qvbench-readahead.img";
    std::string mountPoint = "/tmp/qvbench-readahead-mnt";
    // Shapes both the small warm tree and the cold one, so --entries changes the two together; the
    // large tree takes its shape from MillionEntryShape instead.
    qvbench::TreeShape shape;
    int rounds = 25;
    int coldRounds = 5;
    bool bCold = true;
    bool bLarge = true;
};

// Unknown arguments are passed over without a message, and an option given twice keeps its last
// value.
Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        // An option that needs a value but stands last matches no branch and keeps its default.
        // Where a value is there, ++i steps over it, so it is not read as an option in its turn.
        const bool bValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--tree") == 0 && bValue)
            o.root = argv[++i];
        else if (std::strcmp(argv[i], "--large-tree") == 0 && bValue)
            o.largeRoot = argv[++i];
        else if (std::strcmp(argv[i], "--image") == 0 && bValue)
            o.image = argv[++i];
        else if (std::strcmp(argv[i], "--mount") == 0 && bValue)
            o.mountPoint = argv[++i];
        else if (std::strcmp(argv[i], "--entries") == 0 && bValue)
            o.shape.entries = std::stoul(argv[++i]);
        else if (std::strcmp(argv[i], "--rounds") == 0 && bValue)
            o.rounds = std::stoi(argv[++i]);
        else if (std::strcmp(argv[i], "--cold-rounds") == 0 && bValue)
            o.coldRounds = std::stoi(argv[++i]);
        else if (std::strcmp(argv[i], "--no-cold") == 0)
            o.bCold = false;
        else if (std::strcmp(argv[i], "--no-large") == 0)
            o.bLarge = false;
    }
    return o;
}

// The paths are macros fixed at compile time, and no command line option replaces them.
struct Tools {
    std::string ours = QV_FIND_PROGRAM;
    std::string loop = QV_READ_LOOP_PROGRAM;
    std::string floor = QV_FLOOR_PROGRAM;
};

// The label starts the name of each program run on this tree, and programs of the same name share
// one Series, so two trees measured together need different labels.
struct Tree {
    std::string label;  // names its programs: "<label>:<program>"
    std::string root;
    // The count EnsureSyntheticTree returned. main stops when it is 0, which is why GrowthGoals
    // can divide by it.
    std::size_t entries = 0;
};

// "300k", "1M": the tree's size, for the tables.
std::string SizeLabel(std::size_t entries) {
    // Only whole millions get the short form: 1,000,000 gives "1M", while 1,500,000 falls through
    // and gives "1500k".
    if (entries >= 1000000 && entries % 1000000 == 0)
        return std::to_string(entries / 1000000) + "M";
    return std::to_string(entries / 1000) + "k";
}

struct Program {
    std::string name;
    std::vector<std::string> args;
    bool bPiped = false;  // its output read through a pipe instead of going to /dev/null
};

// Every run of one program, in round order.
struct Series {
    // Index i is round i in every Series of a table, which is what lets Measure divide two of them
    // element by element.
    std::vector<double> ms;
    std::vector<double> toLoop;  // each run against the read loop of its own tree and round
    long peakKb = 0;
    long long nOutputBytes = 0;  // of the last piped run
    double MedianMs() const { return Median(ms); }
};
using Table = std::map<std::string, Series>;

// The three queries of the tables: qvtrawlix-find's options and find's.
struct Query {
    // Goes into the program names, as in "300k:name 8" and "300k:find name", and the goals look
    // their figures up by the same spelling.
    const char* key;
    const char* what;
    std::vector<std::string> ours;
    std::vector<std::string> find;
};

// The two argument lists of a row are timed against each other, so a change to what one selects
// needs the same change in the other.
const std::vector<Query>& Queries() {
    static const std::vector<Query> queries = {
        {"name", "--name report", {"--name", "report"}, {"-type", "f", "-name", "*report*"}},
        {"ext", "--ext txt", {"--ext", "txt"}, {"-type", "f", "-name", "*.txt"}},
        {"all", "--name \"\" (every file)", {"--name", ""}, {"-type", "f"}},
    };
    return queries;
}

// The goals read the counts 1, 4 and 8 by name. Table's operator[] answers a name that was never
// run with a new, empty Series and no error, so these must stay in the list.
constexpr const char* kThreadCounts[] = {"1", "2", "4", "8", "16"};

// Gives 22 programs for a tree: the loop, the floor, two piped runs, and for each of the three
// queries one find and five thread counts. The names built here are the keys that PrintTree and
// the goal functions use.
std::vector<Program> WarmPrograms(const Tree& tree, const Tools& tools) {
    const std::string& t = tree.root;
    const std::string p = tree.label + ":";
    std::vector<Program> programs = {
        {p + "loop", {tools.loop, t, "report"}},
        {p + "floor", {tools.floor, "-j", "8", t, "report"}},
        {p + "floor pipe", {tools.floor, "-j", "8", "--print", t}, true},
        {p + "all 8 pipe", {tools.ours, "-j", "8", "--name", "", t}, true},
    };
    for (const Query& q : Queries()) {
        // find wants the path ahead of its tests, whereas the tool gets its options first and the
        // path last.
        std::vector<std::string> find = {"find", t};
        find.insert(find.end(), q.find.begin(), q.find.end());
        programs.push_back({p + "find " + q.key, find});
        for (const char* n : kThreadCounts) {
            std::vector<std::string> ours = {tools.ours, "-j", n};
            ours.insert(ours.end(), q.ours.begin(), q.ours.end());
            ours.push_back(t);
            programs.push_back({p + q.key + " " + n, ours});
        }
    }
    return programs;
}

// Runs every program once per round, in turn; beforeEach runs ahead of each run.
template <typename BeforeEach>
Table Measure(const std::vector<Program>& programs, int rounds, BeforeEach&& beforeEach,
              bool& bFailed) {
    Table table;
    for (int round = 0; round < rounds; ++round) {
        for (const Program& p : programs) {
            // Called ahead of every single run, not once per round, so in the cold measurement no
            // program profits from what the one before it read.
            beforeEach();
            const qvbench::RunResult r =
                p.bPiped ? qvbench::RunPiped(p.args) : qvbench::RunQuiet(p.args);
            if (!r.ok) {
                std::fprintf(stderr, "%s failed (exit %d)\n", p.name.c_str(), r.exitCode);
                bFailed = true;
            }
            Series& s = table[p.name];
            // A failed run is recorded too; leaving it out would shift the later rounds of this
            // program against those of the loop. bFailed keeps the failure for the caller's
            // verdict.
            s.ms.push_back(r.ms);
            s.peakKb = std::max(s.peakKb, r.maxRssKb);
            s.nOutputBytes = r.nOutputBytes;
        }
    }
    for (auto& [name, s] : table) {
        // "300k:name 8" is cut after the colon and becomes "300k:loop", so each program list must
        // hold a "loop" under its own label. If the loop took 200 ms in a round and the program 50
        // ms, that round's ratio is 0.25. The loop's own ratios are all 1. An insertion by
        // operator[] would not disturb the iteration, since std::map keeps its iterators valid.
        const Series& loop = table[name.substr(0, name.find(':') + 1) + "loop"];
        for (std::size_t i = 0; i < s.ms.size() && i < loop.ms.size(); ++i)
            s.toLoop.push_back(s.ms[i] / loop.ms[i]);
    }
    return table;
}

// Prints a goal's line, what was measured and the goal given, and whether it was met.
bool Verdict(const std::string& what, const std::string& measured, bool bMet) {
    std::printf("    %-54s %s: %s\n", what.c_str(), measured.c_str(), bMet ? "met" : "MISSED");
    return bMet;
}

// The comparison uses the unrounded ratio: 0.254 against a goal of 0.25 prints as 0.25 and is
// still missed. A NaN ratio, such as 0/0, compares false and so counts as missed.
bool Goal(const std::string& what, double ratio, double goal) {
    char measured[64];
    std::snprintf(measured, sizeof measured, "%5.2f (goal at most %.2f)", ratio, goal);
    return Verdict(what, measured, ratio <= goal);
}

// The three right-hand columns are percentiles of the per-round ratios, so the middle one is the
// median of the ratios and not the ratio of the two medians.
void Row(const std::string& label, const Series& s) {
    std::printf("  %-44s %8.1f ms  %5.2f %5.2f %5.2f\n", label.c_str(), s.MedianMs(),
                Percentile(s.toLoop, 0.1), Median(s.toLoop), Percentile(s.toLoop, 0.9));
}

void PrintTree(const Tree& tree, Table& f) {
    const std::string p = tree.label + ":";
    std::printf("%s tree: %s, %zu entries\n", tree.label.c_str(), tree.root.c_str(), tree.entries);
    std::printf("  %-44s %8s     %5s %5s %5s  x the read loop of the same round\n", "", "median",
                "p10", "median", "p90");
    Row("read loop on one thread (the yardstick)", f[p + "loop"]);
    Row("unordered walk, 8 threads (the floor)", f[p + "floor"]);
    for (const Query& q : Queries()) {
        Row(std::string("find ") + q.what, f[p + "find " + q.key]);
        for (const char* n : kThreadCounts)
            Row(std::string("qvtrawlix-find -j ") + n + " " + q.what, f[p + q.key + " " + n]);
    }
    Row("every file to a pipe: the floor", f[p + "floor pipe"]);
    Row("every file to a pipe: qvtrawlix-find -j 8", f[p + "all 8 pipe"]);
}

// The goals of one tree.
bool TreeGoals(const Tree& tree, Table& f) {
    const std::string p = tree.label + ":";
    std::printf("  goals, %s tree\n", tree.label.c_str());
    bool bMet = true;
    for (const Query& q : Queries()) {
        const Series& eight = f[p + q.key + " 8"];
        const std::string what = std::string("-j 8 ") + q.what;
        // Goal stands to the left of && so that it runs, and prints its line, even after an
        // earlier goal was missed; with bMet first, the first miss would silence the rest. The
        // other goal functions keep the same order.
        bMet = Goal(what + " / read loop, median", Median(eight.toLoop), 0.25) && bMet;
        bMet = Goal(what + " / read loop, p90", Percentile(eight.toLoop, 0.9), 0.35) && bMet;
        // With a limit of 1.0, eight threads may not be slower than four. This and the goals below
        // compare medians over all rounds, not runs of the same round.
        bMet = Goal(what + " / -j 4, medians", eight.MedianMs() / f[p + q.key + " 4"].MedianMs(),
                    1.0) &&
               bMet;
    }
    const Series& ours = f[p + "all 8 pipe"];
    const Series& floor = f[p + "floor pipe"];
    bMet = Goal("every file to a pipe, -j 8 / the floor, medians",
                ours.MedianMs() / floor.MedianMs(), 1.3) &&
           bMet;
    // Both programs write every path to the pipe, so differing byte counts mean that they did
    // different work and the ratio above says nothing; that counts as a miss. The counts are those
    // of the last round.
    if (ours.nOutputBytes != floor.nOutputBytes) {
        std::printf("    the pipes carried %lld and %lld bytes: not the same paths\n",
                    ours.nOutputBytes, floor.nOutputBytes);
        bMet = false;
    }
    // The query for every file is left out here because it has looser limits of its own against
    // find just below.
    for (const char* key : {"name", "ext"}) {
        bMet = Goal(std::string("-j 8 --") + key + " / find, medians",
                    f[p + key + " 8"].MedianMs() / f[p + "find " + key].MedianMs(), 0.12) &&
               bMet;
    }
    for (const auto& [n, goal] : {std::pair{"1", 0.6}, std::pair{"8", 0.3}}) {
        bMet = Goal(std::string("-j ") + n + " every file / find -type f, medians",
                    f[p + "all " + n].MedianMs() / f[p + "find all"].MedianMs(), goal) &&
               bMet;
    }
    return bMet;
}

// What a run costs per entry on the large tree against the small one.
bool GrowthGoals(const Tree& small, const Tree& large, Table& f) {
    // Turns a ratio of times into a ratio of times per entry. With 300,000 and 1,000,000 entries
    // it is 0.3, so a run that goes from 100 ms to 350 ms gives 3.5 * 0.3 = 1.05, within the limit
    // of 1.1.
    const double nScale = static_cast<double>(small.entries) / static_cast<double>(large.entries);
    const auto growth = [&](const std::string& name) {
        return f[large.label + ":" + name].MedianMs() / f[small.label + ":" + name].MedianMs() *
               nScale;
    };
    std::printf("cost per entry, %s tree / %s tree, medians\n", large.label.c_str(),
                small.label.c_str());
    // The loop and the floor are printed for comparison only; no goal is set for them.
    std::printf("  %-54s %5.2f\n", "read loop", growth("loop"));
    std::printf("  %-54s %5.2f\n", "the floor", growth("floor"));
    bool bMet = true;
    for (const Query& q : Queries())
        bMet = Goal(std::string("-j 8 ") + q.what, growth(std::string(q.key) + " 8"), 1.1) && bMet;
    return bMet;
}

// The amount may be negative, when the run takes less memory than the one it is compared with, and
// the goal is then met.
bool KibGoal(const std::string& what, long nKb, long nGoalKb) {
    char measured[64];
    std::snprintf(measured, sizeof measured, "%7ld KiB (goal at most %ld)", nKb, nGoalKb);
    return Verdict(what, measured, nKb <= nGoalKb);
}

// Works on the highest peak of each program over all rounds, so one large run is enough to miss a
// goal.
bool MemoryGoals(const std::vector<Tree>& trees, Table& f) {
    std::printf("peak resident size, most of any round (KiB)\n");
    std::printf("  %-8s %10s %10s %10s %10s %10s %10s %10s\n", "tree", "find name", "name -j 1",
                "name -j 8", "ext -j 1", "ext -j 8", "all -j 1", "all -j 8");
    for (const Tree& t : trees) {
        const std::string p = t.label + ":";
        std::printf("  %-8s %10ld %10ld %10ld %10ld %10ld %10ld %10ld\n", t.label.c_str(),
                    f[p + "find name"].peakKb, f[p + "name 1"].peakKb, f[p + "name 8"].peakKb,
                    f[p + "ext 1"].peakKb, f[p + "ext 8"].peakKb, f[p + "all 1"].peakKb,
                    f[p + "all 8"].peakKb);
    }
    bool bMet = true;
    for (const Tree& t : trees) {
        const std::string p = t.label + ":";
        for (const Query& q : Queries()) {
            // The seven extra threads may add at most 4 MiB to the peak of the run on one thread.
            bMet = KibGoal(t.label + " " + q.what + ": -j 8 over -j 1",
                           f[p + q.key + " 8"].peakKb - f[p + q.key + " 1"].peakKb, 4096) &&
                   bMet;
        }
        bMet = KibGoal(t.label + " --name report -j 1 over find",
                       f[p + "name 1"].peakKb - f[p + "find name"].peakKb, 6144) &&
               bMet;
    }
    // Compares the second tree with the first: with 10,000 KiB on the small tree, up to 12,000 KiB
    // is allowed on the large one, however many more entries it has. With --no-large there is
    // nothing to compare.
    if (trees.size() == 2) {
        for (const char* n : {"1", "8"}) {
            const std::string name = std::string("name ") + n;
            bMet = Goal(trees[1].label + " / " + trees[0].label + ", --name report -j " + n,
                        static_cast<double>(f[trees[1].label + ":" + name].peakKb) /
                            static_cast<double>(f[trees[0].label + ":" + name].peakKb),
                        1.2) &&
                   bMet;
        }
    }
    return bMet;
}

// Puts the programs of all trees into one list, so that a round covers both trees and a change in
// the machine's load touches them alike.
bool Warm(const std::vector<Tree>& trees, const Tools& tools, int rounds) {
    std::vector<Program> programs;
    for (const Tree& t : trees) {
        const std::vector<Program> more = WarmPrograms(t, tools);
        programs.insert(programs.end(), more.begin(), more.end());
    }
    // These runs are neither timed nor checked; a program that fails here shows up as failed in
    // Measure.
    for (const Program& p : programs)  // the trees and the programs into the cache
        qvbench::RunQuiet(p.args);
    bool bFailed = false;
    Table f = Measure(
        programs, rounds, [] {}, bFailed);
    std::printf("warm: %d interleaved rounds\n", rounds);
    bool bMet = !bFailed;
    for (const Tree& t : trees) {
        PrintTree(t, f);
        bMet = TreeGoals(t, f) && bMet;
    }
    // Relies on main putting the small tree first and the large one second.
    if (trees.size() == 2)
        bMet = GrowthGoals(trees[0], trees[1], f) && bMet;
    return MemoryGoals(trees, f) && bMet;
}

bool Cold(const Options& o, const Tools& tools) {
    qvbench::ColdTree cold;
    std::string why;
    // A machine that cannot set up the cold tree does not fail the benchmark: the reason is
    // printed and the result stays true.
    if (!cold.Open(o.image, o.mountPoint, o.shape, why)) {
        std::printf("cold: not measured (%s)\n", why.c_str());
        return true;
    }
    const std::string& t = cold.Tree();
    std::vector<Program> programs = {
        {"cold:loop", {tools.loop, t, "report"}},
        {"cold:find", {"find", t, "-type", "f", "-name", "*report*"}},
    };
    for (const char* n : {"1", "4", "8", "16"})
        programs.push_back(
            {std::string("cold:") + n, {tools.ours, "-j", n, "--name", "report", t}});
    bool bFailed = false;
    bool bMounted = true;
    Table f = Measure(
        programs, o.coldRounds, [&] { bMounted = cold.Remount() && bMounted; }, bFailed);
    // Without a new mount a run may find its folders still cached, so all the cold figures are
    // dropped, not just those of one round.
    if (!bMounted) {
        std::printf("cold: a remount failed; figures not shown\n");
        return false;
    }
    std::printf(
        "cold: %s on a loop device with direct I/O, mounted again before every run; "
        "%d interleaved rounds\n",
        o.image.c_str(), o.coldRounds);
    Row("read loop on one thread (the yardstick)", f["cold:loop"]);
    Row("find -type f -name '*report*'", f["cold:find"]);
    for (const char* n : {"1", "4", "8", "16"})
        Row(std::string("qvtrawlix-find -j ") + n + " --name report", f[std::string("cold:") + n]);
    // Only the run on 16 threads has a goal in the cold case; the other counts are shown for
    // information.
    return Goal("-j 16 --name report / read loop, cold, median", Median(f["cold:16"].toLoop),
                0.35) &&
           !bFailed;
}

}  // namespace

// Exits with 0 when all goals are met, 1 when a tree could not be built, and 3 when a goal was
// missed, a program failed or a remount failed.
int main(int argc, char** argv) {
    const Options o = ParseOptions(argc, argv);
    // The label comes from the size asked for, the count from what EnsureSyntheticTree reports.
    std::vector<Tree> trees = {
        {SizeLabel(o.shape.entries), o.root, qvbench::EnsureSyntheticTree(o.root, o.shape)}};
    if (o.bLarge) {
        const qvbench::TreeShape large = qvbench::MillionEntryShape();
        trees.push_back({SizeLabel(large.entries), o.largeRoot,
                         qvbench::EnsureSyntheticTree(o.largeRoot, large)});
    }
    for (const Tree& t : trees) {
        if (t.entries == 0) {
            std::fprintf(stderr, "could not build the tree in %s\n", t.root.c_str());
            return 1;
        }
    }
    const Tools tools;
    std::printf("load average %s\n", LoadAverage().c_str());
    bool bMet = Warm(trees, tools, o.rounds);
    if (o.bCold)
        bMet = Cold(o, tools) && bMet;
    std::printf("load average at the end %s\n", LoadAverage().c_str());
    return bMet ? 0 : 3;
}
