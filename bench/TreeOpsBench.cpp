#include "TreeOpsBench.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchRun.h"
#include "SyntheticTree.h"
#include "foundation/QvPath.h"
#include "search/CQvFileMng.h"

namespace qvbench {
namespace {

// GNU cp -r stops at PATH_MAX; this chain stays below it.
constexpr int kChainLevelsForCp = 1500;

QvString Text(const std::string& path) {
    return qv::FromNativePath(path);
}

void Report(const std::string& what, const std::vector<double>& ours,
            const std::vector<double>& peer, const char* peerName) {
    if (peer.empty()) {
        std::printf("%-24s CQvFileMng %8.1f ms  (%s cannot)\n", what.c_str(), Median(ours),
                    peerName);
        return;
    }
    std::printf("%-24s CQvFileMng %8.1f ms  %-6s %8.1f ms  ratio %.2f\n", what.c_str(),
                Median(ours), peerName, Median(peer), Median(ours) / Median(peer));
}

// Copies tree with CQvFileMng and with cp -r (when it can), then deletes each copy with
// CQvFileMng and with rm -rf; rm always deletes a copy made the same way as ours.
bool CompareOn(const std::string& tree, const std::string& name, int rounds, bool bPeerCopies) {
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
        if (bPeerCopies) {
            const RunResult cp = RunQuiet({"cp", "-r", tree, peer});
            copyPeer.push_back(cp.ms);
            ok = ok && cp.exitCode == 0;
        } else {
            ok = ok && mng.CopyTree(Text(tree), Text(peer), nullptr);
        }
        deleteOurs.push_back(TimeMs([&] {
            ok = ok && mng.DeleteTree(Text(ours), nullptr, true) && ::rmdir(ours.c_str()) == 0;
        }));
        const RunResult rm = RunQuiet({"rm", "-rf", peer});
        deletePeer.push_back(rm.ms);
        ok = ok && rm.exitCode == 0;
    }
    RemoveTree(work);
    if (!ok) {
        std::fprintf(stderr, "a copy or delete of %s failed\n", tree.c_str());
        return false;
    }
    Report("copy " + name, copyOurs, copyPeer, "cp -r");
    Report("delete " + name, deleteOurs, deletePeer, "rm -rf");
    return true;
}

}  // namespace

bool CompareTreeOps(const std::string& wideTree, const std::string& deepTree, int deepLevels,
                    int rounds) {
    // Copies of a few hundred thousand files take seconds; three rounds show the medians.
    const int n = std::min(rounds, 3);
    const std::string chain = deepTree + "-" + std::to_string(kChainLevelsForCp);
    if (!EnsureDeepChain(chain, kChainLevelsForCp))
        return false;
    const bool wide = CompareOn(wideTree, "wide tree", n, true);
    const bool shallow = CompareOn(chain, std::to_string(kChainLevelsForCp) + " levels", n, true);
    const bool deep = CompareOn(deepTree, std::to_string(deepLevels) + " levels", n, false);
    return wide && shallow && deep;
}

}  // namespace qvbench
