// Start-up of the window against a plain Qt dialog: from the exec to the first top-level window
// mapped on the X server (the map event itself, seen on the root window), and the resident size
// once the window has settled. Rounds take the programs in turn, each round starting with the
// next one.
//
// qvbench-startup [--rounds N] [--settle-ms MS] [--window PROGRAM]...
//   (needs DISPLAY; run-startup-bench.sh gives one). --window measures that build of the window
//   instead of this one (given twice or more, each of them, in the same rounds): an older build
//   beside a newer one shows the change under the same load.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchRun.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    double dMapMs = 0;
    long nRssKb = 0;
};

struct XcbClose {
    void operator()(xcb_connection_t* pConnection) const { xcb_disconnect(pConnection); }
};

// A connection that hears every window mapped below the root.
std::unique_ptr<xcb_connection_t, XcbClose> WatchRoot() {
    std::unique_ptr<xcb_connection_t, XcbClose> connection(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(connection.get()))
        return nullptr;
    xcb_screen_t* pScreen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection.get(), pScreen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection.get());
    return connection;
}

long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Starts the program in a home of its own (a fresh user) and waits for its first mapped window.
bool RunOnce(xcb_connection_t* pConnection, const std::string& program, int nSettleMs,
             Sample& sample) {
    // What the previous round's windows did is no news of this one.
    while (xcb_generic_event_t* pStale = xcb_poll_for_event(pConnection))
        std::free(pStale);
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("qvbench-startup-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    // The program's own files, as beside an installed copy; user/ and temp/ start empty. The
    // plain dialog is given the window's.
    const std::filesystem::path programDir =
        std::filesystem::path(program == QV_PLAIN_DIALOG_PROGRAM ? QV_WINDOW_PROGRAM : program)
            .parent_path();
    for (const char* szFolder : {"config", "res"}) {
        std::filesystem::copy(programDir / szFolder, home / szFolder,
                              std::filesystem::copy_options::recursive);
    }
    std::filesystem::create_directory(home / "run");
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
    ::setenv("QVTRAWLIX_HOME", home.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
    const auto start = Clock::now();
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "%s could not be started\n", program.c_str());
        return false;
    }
    bool bMapped = false;
    while (!bMapped) {
        xcb_generic_event_t* pEvent = xcb_wait_for_event(pConnection);
        if (pEvent == nullptr)
            break;
        bMapped = (pEvent->response_type & 0x7F) == XCB_MAP_NOTIFY;
        std::free(pEvent);
    }
    sample.dMapMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(nSettleMs));
    sample.nRssKb = ResidentKb(pid);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    std::filesystem::remove_all(home);
    return bMapped;
}

struct Stats {
    double dMedian, dLow, dHigh;
};

Stats StatsOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {qvbench::Median(values), values.front(), values.back()};
}

}  // namespace

int main(int argc, char** argv) {
    int nRounds = 20;
    int nSettleMs = 700;
    std::vector<std::string> programs{QV_PLAIN_DIALOG_PROGRAM};
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0)
            nRounds = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--settle-ms") == 0)
            nSettleMs = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--window") == 0)
            programs.push_back(std::filesystem::absolute(argv[i + 1]).string());
    }
    if (programs.size() == 1)
        programs.push_back(QV_WINDOW_PROGRAM);
    // One connection for the whole run: the server resets when its last client leaves.
    const auto connection = WatchRoot();
    if (!connection) {
        std::fprintf(stderr, "no connection to the X server (DISPLAY)\n");
        return 1;
    }
    const std::size_t nPrograms = programs.size();
    std::vector<std::vector<double>> mapMs(nPrograms), rssMb(nPrograms);
    for (int nRound = 0; nRound < nRounds; ++nRound) {
        for (std::size_t i = 0; i < nPrograms; ++i) {
            // Each round starts with the next program, so none always finds the caches warmer.
            const std::size_t n = (i + static_cast<std::size_t>(nRound)) % nPrograms;
            Sample sample;
            if (!RunOnce(connection.get(), programs[n], nSettleMs, sample)) {
                std::fprintf(stderr, "%s did not map a window\n", programs[n].c_str());
                return 1;
            }
            mapMs[n].push_back(sample.dMapMs);
            rssMb[n].push_back(static_cast<double>(sample.nRssKb) / 1024.0);
        }
    }
    std::printf("start-up to the first window mapped, %d rounds each, interleaved\n", nRounds);
    for (std::size_t n = 0; n < nPrograms; ++n) {
        const Stats map = StatsOf(mapMs[n]);
        const Stats rss = StatsOf(rssMb[n]);
        std::printf(
            "  %-16s map median %6.1f ms (%.1f-%.1f)  resident median %5.1f MB (%.1f-%.1f)\n",
            n == 0 ? "plain Qt dialog" : "qvtrawlix", map.dMedian, map.dLow, map.dHigh, rss.dMedian,
            rss.dLow, rss.dHigh);
        if (n > 0 && nPrograms > 2)
            std::printf("                   %s\n", programs[n].c_str());
    }
    for (std::size_t n = 1; n < nPrograms; ++n) {
        const double dRatio = qvbench::Median(mapMs[n]) / qvbench::Median(mapMs[0]);
        const double dExtra = qvbench::Median(rssMb[n]) - qvbench::Median(rssMb[0]);
        std::printf(
            "qvtrawlix / plain dialog: %.2f x the time to map (goal <= 1.3), %+.1f MB resident "
            "(goal <= +6)\n",
            dRatio, dExtra);
    }
    return 0;
}
