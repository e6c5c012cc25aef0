// Times what the search options cost. qvtrawlix-find with every option off against a baseline
// build from before the options (--baseline PROGRAM), each option on where it changes nothing
// against the same search without it, and --exclude-folder node_modules on a tree that has them
// against the same search without it (it should be faster by the share it skips) and against
// find -prune. Interleaved rounds; each run set against its counterpart of the same round, with
// the median and the 10th and 90th percentiles of those ratios, and the load average.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BenchRun.h"
#include "SyntheticTree.h"

namespace {

using qvbench::LoadAverage;
using qvbench::Median;
using qvbench::Percentile;

struct Options {
    std::string root = "/tmp/qvbench-tree";
    std::string modulesRoot = "/tmp/qvbench-tree-nm";
    std::string baseline;
    qvbench::TreeShape shape;
    int rounds = 15;
};

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        // A flag that is last on the line has no value and is passed over without a message, like
        // an unknown argument.
        const bool bValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--tree") == 0 && bValue)
            o.root = argv[++i];
        else if (std::strcmp(argv[i], "--modules-tree") == 0 && bValue)
            o.modulesRoot = argv[++i];
        else if (std::strcmp(argv[i], "--baseline") == 0 && bValue)
            o.baseline = argv[++i];
        else if (std::strcmp(argv[i], "--entries") == 0 && bValue)
            o.shape.entries = std::stoul(argv[++i]);
        else if (std::strcmp(argv[i], "--rounds") == 0 && bValue)
            o.rounds = std::stoi(argv[++i]);
    }
    return o;
}

// A run of one program and the run it is set against in the same round.
struct Pair {
    std::string what;
    std::vector<std::string> run;
    std::vector<std::string> against;
    double goal = 0;  // at most this ratio of medians; 0: no goal, the figure only
};

// Each vector gets one entry per round, and the same index is the same round, so ratios[i] is
// ms[i] / againstMs[i].
struct Figures {
    std::vector<double> ms;
    std::vector<double> againstMs;
    std::vector<double> ratios;
};

// args comes by value, so the caller's list stays as it is. The root goes last, after the query:
// {prog, -j, 1} with {--ext, txt} becomes prog -j 1 --ext txt ROOT.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more,
                              const std::string& root) {
    args.insert(args.end(), more.begin(), more.end());
    args.push_back(root);
    return args;
}

// Every pair once per round, each run right after its counterpart (in turns, so neither is
// always first).
std::vector<Figures> Measure(const std::vector<Pair>& pairs, int rounds, bool& bFailed) {
    for (const Pair& p : pairs) {  // the trees and programs into the cache
        // The times of these runs are not recorded; without them round 0 could be slower than the
        // rest, above all for the side that goes first.
        qvbench::RunQuiet(p.run);
        qvbench::RunQuiet(p.against);
    }
    std::vector<Figures> figures(pairs.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            // Even rounds start with run, odd ones with against, so a drift in the machine's load
            // falls on both sides. The two results are mapped back to their roles below.
            const bool bRunFirst = round % 2 == 0;
            const qvbench::RunResult first =
                qvbench::RunQuiet(bRunFirst ? pairs[i].run : pairs[i].against);
            const qvbench::RunResult second =
                qvbench::RunQuiet(bRunFirst ? pairs[i].against : pairs[i].run);
            const qvbench::RunResult& run = bRunFirst ? first : second;
            const qvbench::RunResult& against = bRunFirst ? second : first;
            // A failed run is still recorded, which keeps the vectors in step. bFailed is only
            // ever set to true here, so one failure in any of the calls decides main's exit code.
            // An exit code of 1, a search without a hit, is no failure.
            if (!run.ok || !against.ok) {
                std::fprintf(stderr, "a run of \"%s\" failed\n", pairs[i].what.c_str());
                bFailed = true;
            }
            figures[i].ms.push_back(run.ms);
            figures[i].againstMs.push_back(against.ms);
            figures[i].ratios.push_back(run.ms / against.ms);
        }
    }
    return figures;
}

bool Report(const std::string& title, const std::vector<Pair>& pairs,
            const std::vector<Figures>& f) {
    std::printf("%s\n  %-66s %9s %9s  %5s %5s %5s\n", title.c_str(), "", "run", "against", "p10",
                "median", "p90");
    bool bMet = true;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // The goal is judged by the ratio of the two medians, while the columns p10, median and
        // p90 come from the ratios of single rounds, so the figures can differ. Medians of 104 and
        // 100 ms give 1.04 and meet a goal of 1.05; 106 ms would miss it.
        const double ratio = Median(f[i].ms) / Median(f[i].againstMs);
        std::printf("  %-66s %6.1f ms %6.1f ms  %5.3f %5.3f %5.3f", pairs[i].what.c_str(),
                    Median(f[i].ms), Median(f[i].againstMs), Percentile(f[i].ratios, 0.1),
                    Median(f[i].ratios), Percentile(f[i].ratios, 0.9));
        if (pairs[i].goal > 0) {
            const bool bPairMet = ratio <= pairs[i].goal;
            std::printf("  medians %5.3f, goal at most %.3f: %s", ratio, pairs[i].goal,
                        bPairMet ? "met" : "MISSED");
            // One missed pair makes the whole report false; the loop goes on so that the others
            // are still printed.
            bMet = bMet && bPairMet;
        }
        std::printf("\n");
    }
    return bMet;
}

// Entries below root, and those of them outside every folder named node_modules.
void CountEntries(const std::string& root, std::size_t& nAll, std::size_t& nOutside) {
    namespace fs = std::filesystem;
    nAll = nOutside = 0;
    std::size_t nInside = 0;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        ++nAll;
        // A node_modules folder itself counts as outside, since a walk that skips it still meets
        // its name; only what lies below it is inside. A root with one file and a node_modules
        // holding 3 files gives nAll 2 + 3 = 5, nInside 3 and nOutside 2.
        if (it->path().filename() == "node_modules" && it->is_directory()) {
            std::size_t nBelow = 0;
            for (auto below = fs::recursive_directory_iterator(it->path());
                 below != fs::recursive_directory_iterator(); ++below)
                ++nBelow;
            nInside += nBelow;
            nAll += nBelow;
            // The inner loop has counted everything below, nested node_modules included, so going
            // down here would count it twice.
            it.disable_recursion_pending();
        }
    }
    nOutside = nAll - nInside;
}

const std::vector<std::vector<std::string>>& Queries() {
    static const std::vector<std::vector<std::string>> queries = {
        {"--name", "report"}, {"--ext", "txt"}, {"--name", ""}};
    return queries;
}

std::string Words(const std::vector<std::string>& words) {
    std::string text;
    // An empty word is shown as a pair of quotes, so that the label reads --name "" instead of
    // ending in a blank.
    for (const std::string& w : words)
        text += (text.empty() ? "" : " ") + (w.empty() ? std::string("\"\"") : w);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = ParseOptions(argc, argv);
    const std::string ours = QV_FIND_PROGRAM;
    qvbench::TreeShape modulesShape = o.shape;
    // This changes a copy of the shape, so --entries holds for both trees and only the second one
    // gets this share.
    modulesShape.nodeModulesShare = 50;
    const std::size_t nEntries = qvbench::EnsureSyntheticTree(o.root, o.shape);
    const std::size_t nModulesEntries = qvbench::EnsureSyntheticTree(o.modulesRoot, modulesShape);
    if (nEntries == 0 || nModulesEntries == 0) {
        std::fprintf(stderr, "could not build the trees in %s and %s\n", o.root.c_str(),
                     o.modulesRoot.c_str());
        return 1;
    }
    std::printf("load average %s\n", LoadAverage().c_str());
    std::printf("trees: %s, %zu entries; %s, %zu entries; %d interleaved rounds\n", o.root.c_str(),
                nEntries, o.modulesRoot.c_str(), nModulesEntries, o.rounds);
    bool bFailed = false;
    bool bMet = true;

    if (!o.baseline.empty()) {
        std::vector<Pair> off;
        for (const char* n : {"1", "8"}) {
            for (const auto& q : Queries()) {
                // Two values of -j times three queries make 6 pairs, so the default 15 rounds take
                // 180 runs, after 12 to warm up.
                off.push_back({"-j " + std::string(n) + " " + Words(q) + ", against the baseline",
                               With({ours, "-j", n}, q, o.root),
                               With({o.baseline, "-j", n}, q, o.root), 1.05});
            }
        }
        bMet = Report("every option off, against the build before the options (" + o.baseline + ")",
                      off, Measure(off, o.rounds, bFailed)) &&
               bMet;
    }

    std::vector<Pair> unused;
    const std::vector<std::pair<std::string, std::vector<std::string>>> idle = {
        {"-i (names are mostly ASCII)", {"-i"}},
        {"--pattern that matches nothing", {"--pattern", "zz_none*"}},
        {"--exclude-folder of a name that is not there", {"--exclude-folder", "zz_none"}},
        {"-x (one file system)", {"-x"}},
        {"-P (no links in the tree)", {"-P"}},
    };
    for (const char* n : {"1", "8"}) {
        for (const auto& [what, option] : idle) {
            std::vector<std::string> args = {ours, "-j", n, "--name", "report"};
            args.insert(args.end(), option.begin(), option.end());
            args.push_back(o.root);
            // There is no fourth value, so goal stays 0: these pairs are printed only, and the
            // result of Report below does not count.
            unused.push_back({"-j " + std::string(n) + " --name report " + what,
                              args,
                              {ours, "-j", n, "--name", "report", o.root}});
        }
    }
    Report("each option on where it changes nothing, against the search without it", unused,
           Measure(unused, o.rounds, bFailed));

    std::size_t nAll = 0, nOutside = 0;
    CountEntries(o.modulesRoot, nAll, nOutside);
    // The goal for skipping is this share plus 0.05: with 2 of 5 entries outside, 0.4 + 0.05 =
    // 0.45 of the time of the full walk.
    const double share = static_cast<double>(nOutside) / static_cast<double>(nAll);
    std::printf("%s: %zu entries, %zu (%.1f %%) outside node_modules\n", o.modulesRoot.c_str(),
                nAll, nOutside, share * 100);
    const std::string& t = o.modulesRoot;
    std::vector<Pair> skip;
    for (const char* n : {"1", "8"}) {
        skip.push_back({"-j " + std::string(n) + " --exclude-folder node_modules --name report",
                        {ours, "-j", n, "--exclude-folder", "node_modules", "--name", "report", t},
                        {ours, "-j", n, "--name", "report", t},
                        share + 0.05});
    }
    // The explicit -print belongs to the right side of -o; without it find would print every match
    // of the whole expression, the pruned node_modules folders among them.
    skip.push_back({"find -name node_modules -prune -o -name '*report*' (the peer)",
                    {"find", t, "-name", "node_modules", "-prune", "-o", "-type", "f", "-name",
                     "*report*", "-print"},
                    {"find", t, "-type", "f", "-name", "*report*"}});
    // Both sides leave node_modules out, so this ratio compares the two programs and has no goal.
    skip.push_back({"-j 8 --exclude-folder, against find -prune",
                    {ours, "-j", "8", "--exclude-folder", "node_modules", "--name", "report", t},
                    {"find", t, "-name", "node_modules", "-prune", "-o", "-type", "f", "-name",
                     "*report*", "-print"}});
    char title[160];
    std::snprintf(title, sizeof title,
                  "leaving node_modules out, against the whole walk (goal: the share walked, "
                  "%.3f, plus 0.05)",
                  share);
    // With Report to the left of &&, the measurement runs and prints even when an earlier goal was
    // missed.
    bMet = Report(title, skip, Measure(skip, o.rounds, bFailed)) && bMet;
    std::printf("load average at the end %s\n", LoadAverage().c_str());
    // The result is 0 only when each goal that was set is met and no run failed; 3 sets this apart
    // from the 1 for trees that could not be built.
    return bMet && !bFailed ? 0 : 3;
}
