// Times qvtrawlix-find against GNU find on the same warm tree, checks what the loop check
// costs, and measures the memory each stored result takes.
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "SyntheticTree.h"
#include "foundation/QvStringArray.h"
#include "search/QvFindWalk.h"

extern char** environ;

namespace {

struct RunResult {
    double ms = 0;
    long maxRssKb = 0;
    bool ok = false;
};

RunResult RunQuiet(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    RunResult r;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        return r;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    r.maxRssKb = usage.ru_maxrss;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) <= 1;
    posix_spawn_file_actions_destroy(&actions);
    return r;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::string FolderOfThisProgram() {
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string path(exe, n > 0 ? static_cast<std::size_t>(n) : 0);
    return path.substr(0, path.rfind('/'));
}

QvStringArray One(const char16_t* text) {
    QvStringArray list;
    if (text != nullptr)
        list.Add(QvString(text));
    return list;
}

double TimeWalk(const std::string& root, bool bLoopCheck) {
    const QvStringArray names, exts = One(u"txt"), dirs;
    QvStringArray files, folders;
    qv::QvFindWalk walk(names, exts, dirs, files, folders, nullptr, true);
    walk.SetWalkOnce(bLoopCheck);
    const auto start = std::chrono::steady_clock::now();
    walk.Run(QvString(root.c_str(), -1));
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void MeasureMemory(const std::string& root) {
    const QvStringArray everything = One(u""), none;
    QvStringArray files, folders;
    const std::size_t before = mallinfo2().uordblks;
    {
        qv::QvFindWalk walk(everything, none, none, files, folders, nullptr, true);
        walk.Run(QvString(root.c_str(), -1));
    }
    const std::size_t after = mallinfo2().uordblks;
    double units = 0;
    for (const QvString& f : files)
        units += f.GetLength();
    const double count = files.GetCount();
    const double average = units / count;
    const double perResult = static_cast<double>(after - before) / count;
    std::printf(
        "memory: %d results of %.1f units on average take %.1f bytes each "
        "(goal under 2L+64 = %.1f): %s\n",
        files.GetCount(), average, perResult, 2 * average + 64,
        perResult < 2 * average + 64 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    std::string root = "/tmp/qvbench-tree";
    qvbench::TreeShape shape;
    int rounds = 7;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--tree") == 0)
            root = argv[i + 1];
        if (std::strcmp(argv[i], "--entries") == 0)
            shape.entries = std::stoul(argv[i + 1]);
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::stoi(argv[i + 1]);
    }
    const std::size_t made = qvbench::EnsureSyntheticTree(root, shape);
    if (made == 0) {
        std::fprintf(stderr, "could not build the tree in %s\n", root.c_str());
        return 1;
    }
    const std::string ours = FolderOfThisProgram() + "/qvtrawlix-find";
    const std::string find = "/usr/bin/find";
    std::printf("tree: %s, %zu entries, %d interleaved rounds, medians\n", root.c_str(), made,
                rounds);

    struct Query {
        const char* what;
        std::vector<std::string> ours;
        std::vector<std::string> find;
    } const queries[] = {
        {"extension txt",
         {ours, "--ext", "txt", root},
         {find, root, "-type", "f", "-name", "*.txt"}},
        {"name report",
         {ours, "--name", "report", root},
         {find, root, "-type", "f", "-name", "*report*"}},
        {"folder src", {ours, "--folder", "src", root}, {find, root, "-type", "d", "-name", "src"}},
    };
    bool allMet = true;
    for (const Query& q : queries) {
        RunQuiet(q.ours);
        RunQuiet(q.find);
        std::vector<double> oursMs, findMs;
        long oursRss = 0, findRss = 0;
        for (int r = 0; r < rounds; ++r) {
            const RunResult a = RunQuiet(q.ours);
            const RunResult b = RunQuiet(q.find);
            if (!a.ok || !b.ok) {
                std::fprintf(stderr, "a run failed for %s\n", q.what);
                return 1;
            }
            oursMs.push_back(a.ms);
            findMs.push_back(b.ms);
            oursRss = std::max(oursRss, a.maxRssKb);
            findRss = std::max(findRss, b.maxRssKb);
        }
        const double ratio = Median(oursMs) / Median(findMs);
        allMet = allMet && ratio <= 0.6;
        std::printf(
            "%-14s qvtrawlix-find %7.1f ms  find %7.1f ms  ratio %.2f (goal 0.60)  "
            "peak memory %ld KiB vs %ld KiB\n",
            q.what, Median(oursMs), Median(findMs), ratio, oursRss, findRss);
    }

    TimeWalk(root, true);
    std::vector<double> with, without;
    for (int r = 0; r < rounds; ++r) {
        with.push_back(TimeWalk(root, true));
        without.push_back(TimeWalk(root, false));
    }
    const double cost = Median(with) / Median(without) - 1.0;
    std::printf("loop check: walk %.1f ms with, %.1f ms without: %+.1f %% (goal at most 10 %%)\n",
                Median(with), Median(without), cost * 100);
    MeasureMemory(root);
    return allMet ? 0 : 3;
}
