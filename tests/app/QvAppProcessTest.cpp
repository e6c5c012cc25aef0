// The running program: one instance per user and home, and the close sequence on SIGTERM.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/IQvInstanceActivator.h"
#include "app/QvAppTestHome.h"
#include "app/QvProgramRun.h"
#include "app/QvSingleInstance.h"
#include "jsonstore/CQvJSONFileMng.h"
#include "support/ScopedEnv.h"
#include "support/TempTree.h"
#include "tools/ToolProcess.h"

namespace {

using namespace std::chrono_literals;

class RecordingActivator final : public IQvInstanceActivator {
public:
    void ActivateInstance() override { ++nCalls; }
    int nCalls = 0;
};

void PumpEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(QvAppProcessTest, MarkersDifferByUserAndHome) {
    const QString a = QvSingleInstance::MarkerName(1000, QStringLiteral("/opt/a"));
    EXPECT_TRUE(a.startsWith(QStringLiteral("KESTRA_CLIENT_WIN_TRAWLIX-1000-")));
    EXPECT_NE(a, QvSingleInstance::MarkerName(1001, QStringLiteral("/opt/a")));
    EXPECT_NE(a, QvSingleInstance::MarkerName(1000, QStringLiteral("/opt/b")));
    EXPECT_EQ(a, QvSingleInstance::MarkerName(1000, QStringLiteral("/opt/a")));
    EXPECT_LT(QvSingleInstance::MarkerPath(a).size(), 100) << "fits a socket address";
}

// Without a runtime folder the marker goes below the shared temporary folder, into a folder
// that only this user may enter: nobody else can answer in the running program's place.
TEST(QvAppProcessTest, WithoutARuntimeFolderTheMarkerIsInAFolderOfTheUsersOwn) {
    qvtest::TempTree tmp;
    qvtest::ScopedEnv env;
    env.Clear("XDG_RUNTIME_DIR");
    env.Set("TMPDIR", tmp.Root());
    const std::string own = "qvtrawlix-" + std::to_string(::getuid());
    const auto Mode = [&] {
        struct stat st {};
        return ::lstat(tmp.Path(own).c_str(), &st) == 0 ? (st.st_mode & 07777) : 0u;
    };
    const QString name = QvSingleInstance::MarkerName(1000, QStringLiteral("/opt/a"));

    EXPECT_EQ(QvSingleInstance::MarkerPath(name).toStdString(),
              tmp.Path(own) + "/" + name.toStdString());
    EXPECT_EQ(Mode(), 0700u);
    ASSERT_EQ(::chmod(tmp.Path(own).c_str(), 0777), 0);
    EXPECT_FALSE(QvSingleInstance::MarkerPath(name).isEmpty());
    EXPECT_EQ(Mode(), 0700u) << "opened to others, it is closed again";

    ASSERT_EQ(::rmdir(tmp.Path(own).c_str()), 0);
    tmp.AddFolder("elsewhere");
    ASSERT_EQ(::symlink(tmp.Path("elsewhere").c_str(), tmp.Path(own).c_str()), 0);
    EXPECT_TRUE(QvSingleInstance::MarkerPath(name).isEmpty()) << "a link is not the folder";
    QvSingleInstance alone(QvSingleInstance::MarkerPath(name));
    EXPECT_EQ(alone.Acquire(), QvInstanceRole::First) << "runs without a marker";

    if (::getuid() == 0) {
        ASSERT_EQ(::unlink(tmp.Path(own).c_str()), 0);
        tmp.AddFolder(own);
        ASSERT_EQ(::chown(tmp.Path(own).c_str(), 65534, 65534), 0);
        EXPECT_TRUE(QvSingleInstance::MarkerPath(name).isEmpty()) << "another user's folder";
    }
}

// Another account that can write the runtime folder could take the marker's name there and
// make every start find "the running one" and exit without a window.
TEST(QvAppProcessTest, TheRuntimeFolderServesOnlyWhenItIsTheUsersAloneWithMode0700) {
    qvtest::TempTree tmp;
    qvtest::ScopedEnv env;
    env.Set("TMPDIR", tmp.Path("tmp"));
    tmp.AddFolder("tmp");
    tmp.AddFolder("elsewhere");
    const std::string fallback = tmp.Path("tmp/qvtrawlix-" + std::to_string(::getuid()));
    const QString name = QvSingleInstance::MarkerName(1000, QStringLiteral("/opt/a"));
    struct Case {
        const char* szWhat;
        mode_t mode;
        bool bOtherOwner;
        bool bLink;
        bool bUsed;
    } cases[] = {
        {"own, 0700", 0700, false, false, true},
        {"own, open to the group", 0770, false, false, false},
        {"own, open to everyone", 01777, false, false, false},
        {"another account's", 0700, true, false, false},
        {"a link to an own 0700 folder", 0700, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        if (c.bOtherOwner && ::getuid() != 0)
            continue;
        const std::string runtime = tmp.Path(std::string("run-") + std::to_string(&c - cases));
        const std::string folder = c.bLink ? tmp.Path("elsewhere") : runtime;
        if (!c.bLink) {
            ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        }
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        if (c.bOtherOwner) {
            ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        }
        if (c.bLink) {
            ASSERT_EQ(::symlink(folder.c_str(), runtime.c_str()), 0);
        }
        env.Set("XDG_RUNTIME_DIR", runtime);
        EXPECT_EQ(QvSingleInstance::MarkerPath(name).toStdString(),
                  (c.bUsed ? runtime : fallback) + "/" + name.toStdString());
    }
}

TEST(QvAppProcessTest, ASecondStartExitsAtOnceAndTheFirstComesForward) {
    qvtest::QvAppTestHome::Get().ResetUser();
    QvSingleInstance first(QvSingleInstance::CurrentMarkerPath());
    RecordingActivator activator;
    first.SetActivator(&activator);
    ASSERT_EQ(first.Acquire(), QvInstanceRole::First);

    const auto start = std::chrono::steady_clock::now();
    const pid_t second = qvtest::StartProgram(QV_PROGRAM);
    ASSERT_GT(second, 0);
    EXPECT_EQ(qvtest::WaitForExit(second, 20s, PumpEvents), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    qvtest::WaitUntil([&] { return activator.nCalls > 0; }, 2s, PumpEvents);
    EXPECT_EQ(activator.nCalls, 1);
    EXPECT_TRUE(qvtest::QvAppTestHome::Get().ReadUserEnv().empty()) << "no dialog ran";
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The threads of a process whose name is the program's: its main thread, and any std::thread
// it started (the HTTP client's workers would be such).
int CountThreadsNamed(pid_t pid, const std::string& strName) {
    int n = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks))
        n += ReadWhole(task.path().string() + "/comm") == strName + "\n" ? 1 : 0;
    return n;
}

// The window comes up without what only a click needs: the web, spreadsheet and
// default-application libraries and the ones they pull in are not loaded, and no worker
// thread waits for a request nobody has made.
TEST(QvAppProcessTest, TheWindowStartsWithoutWhatOnlyAClickNeeds) {
    qvtest::QvAppTestHome::Get().ResetUser();
    const QString strMarker = QvSingleInstance::CurrentMarkerPath();
    const pid_t program = qvtest::StartProgram(QV_PROGRAM);
    ASSERT_GT(program, 0);
    ASSERT_TRUE(
        qvtest::WaitUntil([&] { return qvtest::SocketAnswers(strMarker.toStdString()); }, 20s));
    // The running one answers from the dialog's event loop: the window is up by then.
    {
        QvSingleInstance probe(strMarker);
        ASSERT_EQ(probe.Acquire(), QvInstanceRole::Second);
    }
    const std::string maps = ReadWhole("/proc/" + std::to_string(program) + "/maps");
    for (const char* szLibrary :
         {"libcurl.so", "libxlsxwriter.so", "libgio-2.0.so", "libQt6Network.so", "libcrypto.so"}) {
        EXPECT_EQ(maps.find(szLibrary), std::string::npos) << szLibrary << " is loaded";
    }
    EXPECT_EQ(CountThreadsNamed(program, "qvtrawlix"), 1);
    ASSERT_EQ(::kill(program, SIGTERM), 0);
    EXPECT_EQ(qvtest::WaitForExit(program, 20s), 0);
}

TEST(QvAppProcessTest,
     ATerminationSignalLeavesTheStoredSearchInEnvJsonAndAStaleMarkerBlocksNothing) {
    // SIGINT comes with Ctrl+C in the terminal it was started from, SIGHUP when that terminal
    // goes away.
    for (const int nSignal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(nSignal);
        qvtest::QvAppTestHome& home = qvtest::QvAppTestHome::Get();
        home.WriteUserEnv(R"json({"historysearch":[{"name":"kept","path":"/data","includesub":true,
            "filterfileext":["txt"]}]})json");
        const std::string marker = QvSingleInstance::CurrentMarkerPath().toStdString();
        ASSERT_TRUE(qvtest::MakeStaleSocket(marker));

        const pid_t program = qvtest::StartProgram(QV_PROGRAM);
        ASSERT_GT(program, 0);
        ASSERT_TRUE(qvtest::WaitUntil([&] { return qvtest::SocketAnswers(marker); }, 20s))
            << "the program did not take the marker";
        ASSERT_EQ(::kill(program, nSignal), 0);
        EXPECT_EQ(qvtest::WaitForExit(program, 20s), 0);

        CQvJSONFileMng env;
        ASSERT_TRUE(env.Load(QvString(u"env.json")));
        QvString name;
        EXPECT_TRUE(env.GetStringValue(QvString(u"historysearch[0].name"), 2, name));
        EXPECT_EQ(name.ToUtf8String(), "kept");
        QvString ext;
        EXPECT_TRUE(env.GetStringValue(QvString(u"historysearch[0].filterfileext[0]"), 2, ext));
        EXPECT_EQ(ext.ToUtf8String(), "txt");
        int nRight = 0;
        EXPECT_TRUE(env.GetIntValue(QvString(u"applastpos.right"), 2, nRight));
        EXPECT_GT(nRight, 0);
        EXPECT_FALSE(qvtest::SocketAnswers(marker));
    }
}

}  // namespace

// Asked for its help or version, the program answers without a display and opens nothing.
TEST(QvAppProcessTest, HelpAndVersionAnswerWithoutADisplay) {
    qvtest::ScopedEnv env;
    env.Clear("DISPLAY");
    env.Clear("WAYLAND_DISPLAY");
    env.Set("QT_QPA_PLATFORM", "xcb");
    struct Case {
        const char* szArg;
        const char* szStart;
    };
    for (const Case& c : {Case{"--help", "usage: qvtrawlix"}, Case{"-h", "usage: qvtrawlix"},
                          Case{"--version", "qvtrawlix " QV_APP_VERSION "\n"}}) {
        SCOPED_TRACE(c.szArg);
        qvtest::ToolProcess program(QV_PROGRAM, {c.szArg});
        const qvtest::ToolResult result = program.Finish(30s);
        EXPECT_EQ(result.nExitCode, 0) << result.strErr;
        EXPECT_EQ(result.strOut.rfind(c.szStart, 0), 0u) << result.strOut;
        EXPECT_EQ(result.strErr, "");
    }
}
