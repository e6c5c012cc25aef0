// Times qvtrawlix-find reading folders ahead on several threads against the benchmark's own
// read loop on one thread and against GNU find on the same tree, warm and, where the machine
// allows it, cold (a file system of its own, mounted again before every run); and its peak
// resident size against one thread. Every figure of a table comes from the same interleaved
// rounds, as medians.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "BenchRun.h"
#include "ColdTree.h"
#include "SyntheticTree.h"

namespace {

using qvbench::Median;
using qvbench::RunQuiet;

struct Options {
    std::string root = "/tmp/qvbench-tree";
    std::string image = "/tmp/qvbench-readahead.img";
    std::string mountPoint = "/tmp/qvbench-readahead-mnt";
    qvbench::TreeShape shape;
    int rounds = 9;
    int coldRounds = 5;
    bool bCold = true;
};

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const bool bValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--tree") == 0 && bValue)
            o.root = argv[++i];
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
    }
    return o;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

struct Program {
    std::string name;
    std::vector<std::string> args;
};

struct Figures {
    double ms = 0;
    long peakKb = 0;
};

// Runs every program once per round, in turn; beforeEach runs ahead of each run.
template <typename BeforeEach>
std::map<std::string, Figures> Measure(const std::vector<Program>& programs, int rounds,
                                       BeforeEach&& beforeEach, bool& bFailed) {
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, Figures> figures;
    for (int round = 0; round < rounds; ++round) {
        for (const Program& p : programs) {
            beforeEach();
            const qvbench::RunResult r = RunQuiet(p.args);
            if (!r.ok) {
                std::fprintf(stderr, "%s failed (exit %d)\n", p.name.c_str(), r.exitCode);
                bFailed = true;
            }
            times[p.name].push_back(r.ms);
            figures[p.name].peakKb = std::max(figures[p.name].peakKb, r.maxRssKb);
        }
    }
    for (auto& [name, list] : times)
        figures[name].ms = Median(list);
    return figures;
}

bool Goal(const char* what, double ratio, double goal) {
    const bool bMet = ratio <= goal;
    std::printf("    %-44s %5.2f (goal at most %.2f): %s\n", what, ratio, goal,
                bMet ? "met" : "MISSED");
    return bMet;
}

void Row(const char* label, const Figures& f, const Figures& base, const char* baseName) {
    std::printf("  %-44s %8.1f ms  %5.2f x %s\n", label, f.ms, f.ms / base.ms, baseName);
}

bool Warm(const Options& o, const std::string& ours, const std::string& loop) {
    const std::string& t = o.root;
    const std::vector<Program> programs = {
        {"loop", {loop, t, "report"}},
        {"find name", {"find", t, "-type", "f", "-name", "*report*"}},
        {"find ext", {"find", t, "-type", "f", "-name", "*.txt"}},
        {"find all", {"find", t, "-type", "f"}},
        {"name 1", {ours, "-j", "1", "--name", "report", t}},
        {"name 2", {ours, "-j", "2", "--name", "report", t}},
        {"name 4", {ours, "-j", "4", "--name", "report", t}},
        {"name 8", {ours, "-j", "8", "--name", "report", t}},
        {"name 16", {ours, "-j", "16", "--name", "report", t}},
        {"ext 1", {ours, "-j", "1", "--ext", "txt", t}},
        {"ext 8", {ours, "-j", "8", "--ext", "txt", t}},
        {"all 1", {ours, "-j", "1", "--name", "", t}},
        {"all 4", {ours, "-j", "4", "--name", "", t}},
        {"all 8", {ours, "-j", "8", "--name", "", t}},
    };
    bool bFailed = false;
    for (const Program& p : programs)  // the tree and the programs into the cache
        RunQuiet(p.args);
    auto f = Measure(
        programs, o.rounds, [] {}, bFailed);
    const Figures& lp = f["loop"];
    std::printf("warm: %d interleaved rounds, medians\n", o.rounds);
    std::printf("  %-44s %8.1f ms\n", "read loop on one thread (the yardstick)", lp.ms);
    Row("find -type f -name '*report*'", f["find name"], lp, "loop");
    Row("find -type f -name '*.txt'", f["find ext"], lp, "loop");
    for (const char* n : {"1", "2", "4", "8", "16"}) {
        const std::string label = std::string("qvtrawlix-find -j ") + n + " --name report";
        Row(label.c_str(), f[std::string("name ") + n], lp, "loop");
    }
    Row("qvtrawlix-find -j 1 --ext txt", f["ext 1"], lp, "loop");
    Row("qvtrawlix-find -j 8 --ext txt", f["ext 8"], lp, "loop");
    Row("find -type f (every file)", f["find all"], lp, "loop");
    Row("qvtrawlix-find -j 1 --name \"\"", f["all 1"], f["find all"], "find");
    Row("qvtrawlix-find -j 4 --name \"\"", f["all 4"], f["find all"], "find");
    Row("qvtrawlix-find -j 8 --name \"\"", f["all 8"], f["find all"], "find");
    bool bMet = !bFailed;
    bMet = Goal("-j 8 --name report / read loop", f["name 8"].ms / lp.ms, 0.25) && bMet;
    bMet = Goal("-j 8 --ext txt / read loop", f["ext 8"].ms / lp.ms, 0.25) && bMet;
    bMet = Goal("-j 8 --name report / find", f["name 8"].ms / f["find name"].ms, 0.12) && bMet;
    bMet = Goal("-j 8 --ext txt / find", f["ext 8"].ms / f["find ext"].ms, 0.12) && bMet;
    bMet = Goal("-j 1 --name \"\" / find -type f", f["all 1"].ms / f["find all"].ms, 0.6) && bMet;
    bMet = Goal("-j 8 --name \"\" / find -type f", f["all 8"].ms / f["find all"].ms, 0.3) && bMet;
    std::printf("peak resident size, most of any round\n");
    for (const auto& [one, eight, what] :
         {std::tuple{"name 1", "name 8", "--name report"},
          std::tuple{"ext 1", "ext 8", "--ext txt"}, std::tuple{"all 1", "all 8", "--name \"\""}}) {
        const long nMore = f[eight].peakKb - f[one].peakKb;
        std::printf("  %-16s -j 1 %7ld KiB, -j 8 %7ld KiB: %+6ld KiB (goal at most +4096): %s\n",
                    what, f[one].peakKb, f[eight].peakKb, nMore, nMore <= 4096 ? "met" : "MISSED");
        bMet = nMore <= 4096 && bMet;
    }
    return bMet;
}

bool Cold(const Options& o, const std::string& ours, const std::string& loop) {
    qvbench::ColdTree cold;
    std::string why;
    if (!cold.Open(o.image, o.mountPoint, o.shape, why)) {
        std::printf("cold: not measured (%s)\n", why.c_str());
        return true;
    }
    const std::string& t = cold.Tree();
    const std::vector<Program> programs = {
        {"loop", {loop, t, "report"}},
        {"find", {"find", t, "-type", "f", "-name", "*report*"}},
        {"1", {ours, "-j", "1", "--name", "report", t}},
        {"4", {ours, "-j", "4", "--name", "report", t}},
        {"8", {ours, "-j", "8", "--name", "report", t}},
        {"16", {ours, "-j", "16", "--name", "report", t}},
    };
    bool bFailed = false;
    bool bMounted = true;
    auto f = Measure(
        programs, o.coldRounds, [&] { bMounted = cold.Remount() && bMounted; }, bFailed);
    if (!bMounted) {
        std::printf("cold: a remount failed; figures not shown\n");
        return false;
    }
    const Figures& lp = f["loop"];
    std::printf(
        "cold: %s on a loop device with direct I/O, mounted again before every run; "
        "%d interleaved rounds, medians\n",
        o.image.c_str(), o.coldRounds);
    std::printf("  %-44s %8.1f ms\n", "read loop on one thread (the yardstick)", lp.ms);
    Row("find -type f -name '*report*'", f["find"], lp, "loop");
    for (const char* n : {"1", "4", "8", "16"}) {
        const std::string label = std::string("qvtrawlix-find -j ") + n + " --name report";
        Row(label.c_str(), f[n], lp, "loop");
    }
    return Goal("-j 16 --name report / read loop, cold", f["16"].ms / lp.ms, 0.35) && !bFailed;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = ParseOptions(argc, argv);
    const std::size_t made = qvbench::EnsureSyntheticTree(o.root, o.shape);
    if (made == 0) {
        std::fprintf(stderr, "could not build the tree in %s\n", o.root.c_str());
        return 1;
    }
    const std::string ours = QV_FIND_PROGRAM;
    const std::string loop = QV_READ_LOOP_PROGRAM;
    std::printf("tree: %s, %zu entries; load average %s\n", o.root.c_str(), made,
                LoadAverage().c_str());
    bool bMet = Warm(o, ours, loop);
    if (o.bCold)
        bMet = Cold(o, ours, loop) && bMet;
    std::printf("load average at the end %s\n", LoadAverage().c_str());
    return bMet ? 0 : 3;
}
