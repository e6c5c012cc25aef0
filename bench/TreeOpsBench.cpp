#include "TreeOpsBench.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchRun.h"
#include "SyntheticTree.h"
#include "search/CQvFileMng.h"

namespace qvbench {
namespace {

QvString Text(const std::string& path) {
    return QvString(path.c_str(), static_cast<int>(path.size()));
}

void Report(const char* what, const std::vector<double>& ours, const std::vector<double>& peer,
            const char* peerName) {
    std::printf("%-22s CQvFileMng %8.1f ms  %-6s %8.1f ms  ratio %.2f\n", what, Median(ours),
                peerName, Median(peer), Median(ours) / Median(peer));
}

bool CompareOn(const std::string& tree, const char* name, int rounds) {
    const std::string work = tree + "-ops";
    RemoveTree(work);
    const std::string ours = work + "/ours", peer = work + "/peer";
    if (::mkdir(work.c_str(), 0755) != 0)
        return false;
    CQvFileMng mng;
    std::vector<double> copyOurs, copyPeer, deleteOurs, deletePeer;
    bool ok = true;
    for (int r = 0; r < rounds && ok; ++r) {
        copyOurs.push_back(TimeMs([&] { ok = mng.CopyTree(Text(tree), Text(ours), nullptr); }));
        const RunResult cp = RunQuiet({"cp", "-r", tree, peer});
        copyPeer.push_back(cp.ms);
        deleteOurs.push_back(TimeMs([&] {
            ok = ok && mng.DeleteTree(Text(ours), nullptr, true) && ::rmdir(ours.c_str()) == 0;
        }));
        const RunResult rm = RunQuiet({"rm", "-rf", peer});
        deletePeer.push_back(rm.ms);
        ok = ok && cp.ok && rm.ok;
    }
    RemoveTree(work);
    if (!ok) {
        std::fprintf(stderr, "a copy or delete of %s failed\n", tree.c_str());
        return false;
    }
    const std::string copy = std::string("copy ") + name;
    const std::string remove = std::string("delete ") + name;
    Report(copy.c_str(), copyOurs, copyPeer, "cp -r");
    Report(remove.c_str(), deleteOurs, deletePeer, "rm -rf");
    return true;
}

}  // namespace

bool CompareTreeOps(const std::string& wideTree, const std::string& deepTree, int rounds) {
    // Copies of a few hundred thousand files take seconds; three rounds show the medians.
    const int n = std::min(rounds, 3);
    const bool wide = CompareOn(wideTree, "wide tree", n);
    const bool deep = CompareOn(deepTree, "deep chain", n);
    return wide && deep;
}

}  // namespace qvbench
