// Delete and rename of 100,000 listed files through the result operations (each row's outcome
// recorded as the window shows it), with a delegate that shows the events on two labels and
// the Qt event pump installed, against a plain loop of unlink (or renameat2) over the same full
// paths; each round on a fresh identical tree.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/QvQtUiHost.h"
#include "foundation/QvPath.h"
#include "jsonstore/QvJsonText.h"
#include "platform/LocalClock.h"
#include "result/IQvResultSubWndDelegate.h"
#include "result/QvResultFileOps.h"
#include "result/QvResultListDocument.h"
#include "result/QvResultRename.h"
#include "result/QvResultRowList.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// With 100 folders this makes 1,000 files in each.
constexpr int kFiles = 100000;
constexpr int kFolders = 100;

double Ms(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes its own copy to sort. With an even count it returns the upper of the two middle values:
// 10, 12, 14 and 20 give 14. The list must not be empty, which main ensures by running at least
// one round.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The owner's side: every event's texts kept, and shown on two status lines at most once per
// display frame (and at the completion event), so the painting they cause is frame-limited
// as the pump is.
class StatusLines final : public IQvResultSubWndDelegate {
public:
    // The labels are members and also children of pParent, so this object must be destroyed before
    // the parent; otherwise the parent would delete labels it did not allocate.
    explicit StatusLines(QWidget* pParent) : m_line1(pParent), m_line2(pParent) {
        m_line1.setGeometry(0, 0, 300, 20);
        m_line2.setGeometry(0, 20, 300, 20);
    }
    void onNotifyEvent(const char16_t*, const char16_t* szParam1,
                       const char16_t* szParam2) override {
        // The texts are copied on every event, shown or not, so that a later repaint has the
        // latest ones. szParam1 must not be null; a null szParam2 marks the completion event and
        // leaves the second text as it was.
        m_strParam1 = szParam1;
        if (szParam2 != nullptr)
            m_strParam2 = szParam2;
        ++m_nEvents;
        const std::int64_t now = qv::platform::SteadyMilliseconds();
        // The completion event passes the time limit, so the last state is shown even when it
        // follows closely on another event.
        if (szParam2 == nullptr || now - m_nShown >= IQvUiHost::kFrameMilliseconds) {
            m_nShown = now;
            m_line1.setText(QString::fromStdU16String(m_strParam1));
            m_line2.setText(QString::fromStdU16String(m_strParam2));
        }
    }
    int Events() const { return m_nEvents; }

private:
    QLabel m_line1;
    QLabel m_line2;
    std::u16string m_strParam1;
    std::u16string m_strParam2;
    std::int64_t m_nShown = 0;
    int m_nEvents = 0;
};

// kFiles empty files spread over kFolders folders; their full paths in list order.
std::vector<std::string> MakeTree(const std::string& root) {
    // Clears what an interrupted run may have left, so that each tree starts out the same.
    fs::remove_all(root);
    std::vector<std::string> paths;
    paths.reserve(kFiles);
    for (int d = 0; d < kFolders; ++d)
        fs::create_directories(root + "/d" + std::to_string(d));
    for (int i = 0; i < kFiles; ++i) {
        // File 1234 becomes "/d34/file_1234.txt" below the root, so neighbours in the list lie in
        // different folders.
        std::string path =
            root + "/d" + std::to_string(i % kFolders) + "/file_" + std::to_string(i) + ".txt";
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        // A file that could not be created stays in the list all the same and shows up later as a
        // failed unlink or rename.
        if (fd >= 0)
            ::close(fd);
        paths.push_back(std::move(path));
    }
    ::sync();
    return paths;
}

// Takes the paths through the written document and back, as the result window gets them, instead
// of adding rows directly. The callers do this before they start the clock.
void FillRows(QvResultRowList& rows, const std::vector<std::string>& paths) {
    QvStringArray files;
    for (const std::string& path : paths)
        files.Add(qv::FromNativePath(path));
    QvResultListDocument document;
    document.ReadUpdateForm(QvResultListDocument::WriteUpdateForm(files, QvStringArray()));
    rows.Fill(document);
}

// Cuts the four characters of ".txt", so "file_7.txt" becomes "file_7_r.txt". The path must end in
// an extension of that length, and the suffix must match the rule in OurRename.
std::string Renamed(const std::string& path) {
    return path.substr(0, path.size() - 4) + "_r.txt";
}

// One time per round in each list.
struct Times {
    std::vector<double> plain;
    std::vector<double> ours;
};

// Each timing runs on a fresh tree of its own folder, made and flushed untimed; the two kinds
// take turns going first, so neither inherits the other's file system state every time.
template <typename Plain, typename Ours>
void Round(const std::string& root, int nRound, Times& times, Plain&& plain, Ours&& ours) {
    for (int k = 0; k < 2; ++k) {
        // In even rounds the plain loop goes first, in odd rounds the result operation: for round
        // 1 and k = 0 the test is true == false, so ours starts.
        const bool bPlain = (k == 0) == (nRound % 2 == 0);
        const std::string folder =
            root + "/r" + std::to_string(nRound) + (bPlain ? "-plain" : "-ours");
        const std::vector<std::string> paths = MakeTree(folder);
        (bPlain ? times.plain : times.ours).push_back(bPlain ? plain(paths) : ours(paths));
        fs::remove_all(folder);
    }
}

double PlainDelete(const std::vector<std::string>& paths) {
    const auto start = Clock::now();
    int nFailed = 0;
    for (const std::string& path : paths)
        nFailed += ::unlink(path.c_str()) != 0;
    const double ms = Ms(start);
    if (nFailed != 0)
        std::fprintf(stderr, "unlink failed %d times\n", nFailed);
    return ms;
}

double OurDelete(const std::vector<std::string>& paths, StatusLines& status) {
    QvResultRowList rows;
    FillRows(rows, paths);
    // The same StatusLines serves all rounds and its counter is never reset, so the check below
    // needs the difference.
    const int nBefore = status.Events();
    const auto start = Clock::now();
    qv::result::DeleteResults(QvResultRun{rows, &status, nullptr});
    const double ms = Ms(start);
    // Checks the number of events, the first file on disk and the outcome of the last row, all
    // outside the timed part. A mismatch is reported on stderr, but the time still counts.
    if (status.Events() - nBefore != kFiles || fs::exists(paths.front()) ||
        rows.GetOutcome(kFiles - 1) != QvRowOutcome::Deleted) {
        std::fprintf(stderr, "the delete did not delete every file\n");
    }
    return ms;
}

double PlainRename(const std::vector<std::string>& paths) {
    // The target names are built before the clock starts, so the loop times the system calls
    // alone.
    std::vector<std::string> targets;
    targets.reserve(paths.size());
    for (const std::string& path : paths)
        targets.push_back(Renamed(path));
    const auto start = Clock::now();
    int nFailed = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // With RENAME_NOREPLACE an existing target makes the call fail instead of being
        // overwritten.
        nFailed += ::renameat2(AT_FDCWD, paths[i].c_str(), AT_FDCWD, targets[i].c_str(),
                               RENAME_NOREPLACE) != 0;
    }
    const double ms = Ms(start);
    if (nFailed != 0)
        std::fprintf(stderr, "renameat2 failed %d times\n", nFailed);
    return ms;
}

double OurRename(const std::vector<std::string>& paths, StatusLines& status) {
    QvResultRowList rows;
    FillRows(rows, paths);
    Json::Value rules;
    // Parsed before the clock starts. The "_r" put after the name must agree with Renamed, which
    // the check below uses to find the first file under its new name.
    qv::ParseJson(R"({"file":{"postadd":"_r"},"folder":{}})", rules);
    const int nBefore = status.Events();
    const auto start = Clock::now();
    qv::result::RenameResults(QvResultRun{rows, &status, nullptr}, rules);
    const double ms = Ms(start);
    if (status.Events() - nBefore != kFiles || !fs::exists(Renamed(paths.front())) ||
        rows.GetOutcome(kFiles - 1) != QvRowOutcome::Renamed) {
        std::fprintf(stderr, "the rename did not rename every file\n");
    }
    return ms;
}

void Report(const char* szWhat, const char* szPlain, const Times& times) {
    const double plain = Median(times.plain);
    const double ours = Median(times.ours);
    std::printf("%-7s %-10s %8.1f ms   result operation %8.1f ms   ratio %.2f (limit 1.30)\n",
                szWhat, szPlain, plain, ours, ours / plain);
}

}  // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a value already set in the environment, so another platform can be
    // chosen from outside. It has to come before QApplication, which loads the platform plugin.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // This folder is removed with everything in it at the end, so a path given as the first
    // argument must hold nothing that is still needed.
    const std::string root =
        argc > 1 ? argv[1] : (fs::temp_directory_path() / "qvbench-ops").string();
    // Text that is not a number gives 0 from atoi and is raised to one round. An even count such
    // as the default 4 lets each kind go first equally often.
    const int nRounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 4;

    qv::ui::QvQtUiHost host;
    QWidget owner;
    owner.resize(300, 40);
    // Declared after owner and so destroyed before it, as the labels inside require.
    StatusLines status(&owner);
    owner.show();
    // Only an exposed window is painted, and the painting belongs to the cost being measured;
    // without it the benchmark goes on after the warning.
    if (!QTest::qWaitForWindowExposed(&owner))
        std::fprintf(stderr, "the status window was not exposed\n");

    Times deletes;
    Times renames;
    for (int nRound = 0; nRound < nRounds; ++nRound) {
        Round(root, nRound, deletes, PlainDelete,
              [&](const std::vector<std::string>& paths) { return OurDelete(paths, status); });
        Round(root, nRound, renames, PlainRename,
              [&](const std::vector<std::string>& paths) { return OurRename(paths, status); });
    }
    fs::remove_all(root);
    std::printf("%d files in %d folders below %s, median of %d rounds\n", kFiles, kFolders,
                root.c_str(), nRounds);
    Report("delete", "unlink", deletes);
    Report("rename", "renameat2", renames);
    // The limit of 1.3 is also written out in Report's text, so the two must be changed together.
    // Both operations have to stay within it for exit code 0.
    const bool bWithin = Median(deletes.ours) <= 1.3 * Median(deletes.plain) &&
                         Median(renames.ours) <= 1.3 * Median(renames.plain);
    return bWithin ? 0 : 1;
}
