// The running program: one instance per user and home, and the close sequence on SIGTERM.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <chrono>

#include "app/IQvInstanceActivator.h"
#include "app/QvAppTestHome.h"
#include "app/QvProgramRun.h"
#include "app/QvSingleInstance.h"
#include "jsonstore/CQvJSONFileMng.h"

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
