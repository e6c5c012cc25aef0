// Times the main dialog's search run, from the "Search Start" click to the end of the run with
// the history question answered No, against qvtrawlix-find on the same warm tree: first without
// the result window, then with it open (the run then refills it).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "SyntheticTree.h"
#include "app/CTrawlixDlgDlg.h"
#include "controls/QvMessageBox.h"
#include "controls/QvQtUiHost.h"
#include "foundation/QvPath.h"

extern char** environ;

namespace {

// Upper bound for the dialog's time over that of qvtrawlix-find. Only the rounds without the
// result window are held to it; the ratio with the window open is just printed.
constexpr double kGoal = 1.3;

// The folder chooser answers with the tree.
class TreeChooser final : public qv::ui::QvQtUiHost {
public:
    explicit TreeChooser(std::string root) : m_root(std::move(root)) {}
    bool ChooseFolder(QvOwnerWindow*, const QvString&, const QvString&,
                      QvString& strChosen) override {
        strChosen = qv::FromNativePath(m_root);
        return true;
    }

private:
    std::string m_root;
};

// Answers at once, so that no box can block the run: No where the choice is Yes or No, Ok for
// every other set of buttons. nAsked goes up for both kinds.
class AnswerNo final : public IQvMessageBoxService {
public:
    QvMsgAnswer Show(const QvMessageBoxRequest& request) override {
        ++nAsked;
        return request.eButtons == QvMsgButtons::YesNo ? QvMsgAnswer::No : QvMsgAnswer::Ok;
    }
    int nAsked = 0;
};

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the upper of the
// two middle values: of 4 it returns index 2, the third smallest.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Milliseconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The run of the command-line search, output thrown away; negative when it failed.
double TimeFind(const std::string& program, const std::string& root) {
    // argv below points into these strings, so args must neither change nor go away before the
    // spawn.
    std::vector<std::string> args{program, "--ext", "txt", root};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The clock starts before the spawn and is read after waitpid, so the time takes in process
    // creation, loading and exit.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const bool bStarted = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The order matters: waitpid may only run for a child that started, and status is only valid
    // after it. Exit codes 0 and 1 both count as a finished run; 2 and above, or death by a
    // signal, give -1.
    if (!bStarted || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) > 1) {
        return -1;
    }
    return Milliseconds(start);
}

struct Medians {
    double runMs = 0;
    double findMs = 0;
    double Ratio() const { return runMs / findMs; }
};

// Rounds of a run, each followed by qvtrawlix-find; false when the command failed.
bool TimeRounds(QPushButton* pSearchStart, const std::string& find, const std::string& root,
                int rounds, Medians& medians) {
    std::vector<double> runMs, findMs;
    for (int r = 0; r < rounds; ++r) {
        // click() calls directly connected slots before it returns, so the time covers what they
        // do. The command follows each click at once, so a change in machine load falls on both
        // sides.
        const auto start = std::chrono::steady_clock::now();
        pSearchStart->click();
        runMs.push_back(Milliseconds(start));
        const double f = TimeFind(find, root);
        // The caller's medians stay as they were, so they must not be read after false.
        if (f < 0)
            return false;
        findMs.push_back(f);
    }
    medians = {Median(runMs), Median(findMs)};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string root = "/tmp/qvbench-tree";
    qvbench::TreeShape shape;
    int rounds = 7;
    // Options come in pairs of name and value. An unknown name is skipped with its value, and a
    // last name without one is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--tree") == 0)
            root = argv[i + 1];
        if (std::strcmp(argv[i], "--entries") == 0)
            shape.entries = std::stoul(argv[i + 1]);
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::stoi(argv[i + 1]);
    }
    // Without the stamp of this very shape, whatever lies at root is removed and built anew, so
    // --tree has to name a folder kept for the benchmark.
    const std::size_t made = qvbench::EnsureSyntheticTree(root, shape);
    if (made == 0) {
        std::fprintf(stderr, "could not build the tree in %s\n", root.c_str());
        return 1;
    }
    // The dialog's settings stay in a folder of their own, never the user's.
    char home[] = "/tmp/qvbench-home-XXXXXX";
    if (mkdtemp(home) == nullptr)
        return 1;
    // Both are set before the objects below exist, as Qt reads the platform when QApplication is
    // built.
    setenv("QVTRAWLIX_HOME", home, 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    TreeChooser chooser(root);
    AnswerNo answers;
    QvMessageBox::GetInstance()->SetService(&answers);

    CTrawlixDlgDlg dialog;
    dialog.show();
    const qv::app::TrawlixDlgControls& c = dialog.Controls();
    c.pNewSearch->click();
    c.pFilterText->setText(QStringLiteral("txt"));
    c.pFilterType->setCurrentIndex(1);
    c.pAdd->click();
    c.pBrowse->click();

    const std::string find = QV_FIND_PROGRAM;
    // One untimed turn of each side, so that the first timed round does not pay for cold caches.
    c.pSearchStart->click();
    TimeFind(find, root);
    Medians alone, withWindow;
    bool bTimed = TimeRounds(c.pSearchStart, find, root, rounds, alone);
    c.pResult->click();
    QCoreApplication::processEvents();
    // Untimed as well: it fills the newly opened window, so each timed run replaces an earlier
    // list instead of filling an empty one.
    c.pSearchStart->click();
    bTimed = bTimed && TimeRounds(c.pSearchStart, find, root, rounds, withWindow);
    if (!bTimed) {
        std::fprintf(stderr, "qvtrawlix-find failed\n");
        return 1;
    }
    const double ratio = alone.Ratio();
    std::printf(
        "tree: %s, %zu entries, %d hits, %d rounds, medians\n"
        "search run %.1f ms  qvtrawlix-find %.1f ms  ratio %.2f (goal at most %.1f): %s\n"
        "with the result window open: search run %.1f ms  qvtrawlix-find %.1f ms  ratio %.2f\n"
        "history questions answered No: %d\n",
        root.c_str(), made, dialog.FileResults().GetCount(), rounds, alone.runMs, alone.findMs,
        ratio, kGoal, ratio <= kGoal ? "met" : "MISSED", withWindow.runMs, withWindow.findMs,
        withWindow.Ratio(), answers.nAsked);
    // answers is a local, so the message box must let go of it before main returns.
    QvMessageBox::GetInstance()->SetService(nullptr);
    dialog.hide();
    const std::string cleanup = std::string("rm -rf '") + home + "'";
    if (std::system(cleanup.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", home);
    // 3 stands for a missed goal, 1 for a benchmark that could not be carried out.
    return ratio <= kGoal ? 0 : 3;
}
