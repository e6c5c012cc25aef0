/*
 * Runs the update program as a child process and judges it from outside, by its exit code, its two
 * outputs and the files left under a temporary home. SetUp points the child at that home through
 * environment variables and publishes an installer signed with a fresh key. Serve then starts an
 * update server and writes the env.json that names its ports, the key and the elevation program,
 * so it has to run before Update wherever a real answer is expected. Tests of a faulty server
 * write their own config for a RawLoopbackServer instead. The last part depends on QV_SELF_UPDATE:
 * either the whole installation is followed, or --install is held to a mere check.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "http/RawLoopbackServer.h"
#include "platform/ArgDumpReader.h"
#include "support/ScopedEnv.h"
#include "support/TempTree.h"
#include "tools/ToolProcess.h"
#include "tools/UpdateServerProcess.h"
#include "update/QvUpdateSignature.h"
#include "update/UpdateScenario.h"

namespace {

using qvtest::ToolResult;

// The content before signing. The end-to-end test expects exactly this text back in installer.out,
// so a signature still attached to what runs would show.
const std::string kInstaller = qvtest::RecordingInstaller();
// What --check prints when a newer version exists.
constexpr const char* kNewerExists =
    QV_SELF_UPDATE ? "An updated version exists.\n"
                   : "An updated version exists.\n"
                     "This copy is updated through the system's package manager.\n";

// The exit codes the tests hold the program to: 0 for up to date or installed, 1 for a newer
// version, a declined question or a refused installer, 2 for a bad command line, bad settings or a
// server that gave no usable answer.
class QvUpdateToolTest : public ::testing::Test {
protected:
    // The child inherits this process's environment, so these variables are how it finds the
    // test's home. A failed assertion here keeps the test body from running.
    void SetUp() override {
        // A proxy from the developer's environment could otherwise catch the requests meant for
        // 127.0.0.1.
        m_env.ClearProxies();
        m_env.Clear("QVTRAWLIX_LOG");
        m_env.Set("QVTRAWLIX_HOME", m_tree.Path("home"));
        m_env.Set("QV_ARGDUMP_OUT", m_reader.Path());
        m_env.Set("QV_INSTALLER_OUT", m_tree.Path("installer.out"));
        ASSERT_TRUE(m_reader.IsReady());
        ASSERT_TRUE(qv::MakeKeyPair(m_publicKey, m_secretKey));
        m_tree.AddFolder("root");
        // Signing needs the secret key, so this has to follow MakeKeyPair.
        m_tree.AddFile("root/Setup.bin", Sign(kInstaller));
    }

    std::string Sign(const std::string& content) const {
        // The signature covers product, version and file name as well as the content. Tests that
        // install serve "2.0" and "Setup.bin" to agree with this.
        return qv::SignContent(content, {"QvTrawlix", "2.0", "Setup.bin"}, m_secretKey);
    }

    std::string PublicKey() const { return qv::EncodeKey(m_publicKey.data(), m_publicKey.size()); }

    // The server, and a config copy of "env.json" that names it and the elevation program.
    void Serve(const std::string& strLatest, const std::string& strElevation = QV_ARGDUMP_HELPER) {
        // The ports are free ones chosen at each start, so a test may call Serve in a loop: the
        // new server is up before the assignment destroys, and thereby stops, the previous one.
        m_pServer = std::make_unique<qvtest::UpdateServerProcess>(std::vector<std::string>{
            "--root", m_tree.Path("root"), "--latest", strLatest, "--file", "Setup.bin"});
        // In a helper this assertion leaves only Serve, not the calling test; the config then
        // stays unwritten.
        ASSERT_TRUE(m_pServer->IsReady());
        // The ports are known only once the server has printed them, so the config comes after the
        // start. The values are pasted in as they are and must not need JSON escaping.
        WriteConfig("\"updateserverhost\": \"127.0.0.1\", \"updateappport\": " +
                    std::to_string(m_pServer->AppPort()) + ", \"updatefileport\": " +
                    std::to_string(m_pServer->FilePort()) + ", \"publisherkey\": \"" + PublicKey() +
                    "\", \"elevationprogram\": \"" + strElevation + "\"");
    }
    // Takes the members without the outer braces. Tests call it again to replace the whole file,
    // which also drops what Serve wrote.
    void WriteConfig(const std::string& strMembers) {
        m_tree.AddFile("home/config/env.json", "{" + strMembers + "}\n");
    }

    // Needs nothing of the fixture: the settings reach the child through the environment and
    // env.json.
    static ToolResult Update(const std::vector<std::string>& args,
                             const std::string& strInput = "") {
        return qvtest::RunTool(QV_UPDATE_PROGRAM, args, strInput);
    }

    qvtest::ScopedEnv m_env;
    qvtest::TempTree m_tree;
    // Has to be declared after m_tree, whose path its initializer uses; members are built in the
    // order of their declaration.
    qvtest::ArgDumpReader m_reader{m_tree.Path("args.fifo")};
    qv::QvPublicKey m_publicKey{};
    qv::QvSecretKey m_secretKey{};
    // Declared last and so destroyed first: the server is stopped while the folder it serves still
    // exists.
    std::unique_ptr<qvtest::UpdateServerProcess> m_pServer;
};

TEST_F(QvUpdateToolTest, CheckSaysWhetherANewerVersionExists) {
    struct Case {
        const char* szLatest;
        int nExit;
        const char* szOut;
    } cases[] = {
        {"1.0.0.1", 0, "This program is the latest version.\n"},
        {"1.0.0.2", 1, kNewerExists},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szLatest);
        Serve(c.szLatest);
        const ToolResult result = Update({"--check"});
        EXPECT_EQ(result.nExitCode, c.nExit) << result.strErr;
        EXPECT_EQ(result.strOut, c.szOut);
        // Even when a newer version exists, checking must not fetch the installer.
        EXPECT_FALSE(m_tree.Exists("home/temp/Setup.bin"));
    }
}

// A script must tell "a newer version exists" (1) from "the server could not be asked" (2).
TEST_F(QvUpdateToolTest, TroubleWithTheServerEndsWithTwo) {
    // Builds a handler that gives the same body to every request. The body is captured by value
    // because the handler is used long after this lambda has returned.
    const auto reply = [](std::string strBody) {
        return [strBody](const std::string&) { return qvtest::JsonReply(strBody); };
    };
    qvtest::RawLoopbackServer notJson(reply("<html>Service Unavailable</html>"));
    qvtest::RawLoopbackServer noCode(reply(R"({"msg":"hello"})"));
    qvtest::RawLoopbackServer failed(reply(R"({"msgcode":"0102","msg":"Bad input."})"));
    // A null szErr means that just the start of the message is compared.
    struct Case {
        const char* szWhat;
        int nPort;
        const char* szOption;
        const char* szErr;
    } cases[] = {
        {"unreachable", qvtest::RawLoopbackServer::ClosedPort(), "--check",
         "[-994] Response Data Error!\nUpdate version can not be checked!!\n"},
        {"unreachable, installing", qvtest::RawLoopbackServer::ClosedPort(), "--install",
         "[-994] Response Data Error!\nUpdate version can not be checked!!\n"},
        {"not JSON", notJson.Port(), "--check", nullptr},
        {"no msgcode", noCode.Port(), "--check", nullptr},
        {"a failure code", failed.Port(), "--check",
         "[0102] Bad input.\nUpdate version can not be checked!!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        WriteConfig("\"updateserverhost\": \"127.0.0.1\", \"updateappport\": " +
                    std::to_string(c.nPort) + ", \"publisherkey\": \"" + PublicKey() +
                    "\", \"elevationprogram\": \"" + QV_ARGDUMP_HELPER + "\"");
        // --yes may go with --install only. "--check --yes" is a usage error that also ends with
        // 2, so it would pass the exit code test for the wrong reason.
        const ToolResult result = Update(std::string(c.szOption) == "--check"
                                             ? std::vector<std::string>{"--check"}
                                             : std::vector<std::string>{"--install", "--yes"});
        EXPECT_EQ(result.nExitCode, 2) << result.strErr;
        if (c.szErr != nullptr) {
            EXPECT_EQ(result.strErr, c.szErr);
        } else {
            // A search backwards from position 0 can match only at position 0, so a result of 0
            // means "starts with" and anything else gives npos.
            EXPECT_EQ(
                result.strErr.rfind("qvtrawlix-update: the server's reply could not be used", 0),
                0u)
                << result.strErr;
        }
    }
}

// A terminal obeys escape sequences: what the server sent is printed without them.
TEST_F(QvUpdateToolTest, TheServersTextIsPrintedWithoutControlCharacters) {
    qvtest::RawLoopbackServer server([](const std::string&) {
        const std::string strBody =
            R"({"msgcode":"01\u001b[2J02","msg":"Bad\u001b]0;title\u0007 \u009b31m\rnews\nline\tend"})";
        return qvtest::JsonReply(strBody);
    });
    // A check gets by without a publisher key or an elevation program, so neither is set.
    WriteConfig("\"updateserverhost\": \"127.0.0.1\", \"updateappport\": " +
                std::to_string(server.Port()));
    const ToolResult result = Update({"--check"});
    EXPECT_EQ(result.nExitCode, 2);
    EXPECT_EQ(result.strErr,
              "[01[2J02] Bad]0;title 31mnews\nline\tend\nUpdate version can not be checked!!\n");
}

TEST_F(QvUpdateToolTest, TheUserCopyOfTheSettingsComesFirst) {
    Serve("1.0.0.1");
    // Has to be read before WriteConfig replaces it; it is the one text that names the running
    // server's ports.
    const std::string strConfig = m_tree.Read("home/config/env.json");
    // The config copy points at a closed port; the user copy at the server.
    WriteConfig("\"updateserverhost\": \"127.0.0.1\", \"updateappport\": " +
                std::to_string(qvtest::RawLoopbackServer::ClosedPort()));
    m_tree.AddFile("home/user/env.json", strConfig);
    const ToolResult result = Update({"--check"});
    // Tells the two copies apart: 0 needs an answer from the server, while the closed port would
    // end with 2.
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
}

TEST_F(QvUpdateToolTest, AWrongCommandLineOrSettingsEndWithTwo) {
    // A working server and config make sure that the 2 comes from the command line alone.
    Serve("1.0.0.1");
    // The empty list stands for a call without arguments. The others are options that exclude each
    // other, --yes without --install, an unknown option, a stray word and a value for an option
    // that takes none.
    const std::vector<std::vector<std::string>> lines = {
        {},          {"--check", "--install"}, {"--check", "--yes"}, {"--yes"},
        {"--bogus"}, {"--check", "extra"},     {"--check=1"}};
    for (const std::vector<std::string>& args : lines) {
        const ToolResult result = Update(args);
        EXPECT_EQ(result.nExitCode, 2);
        EXPECT_NE(result.strErr.find("usage: qvtrawlix-update"), std::string::npos);
    }
    // Each config replaces the valid one from Serve. The last yields {"updateserverhost": }, which
    // does not parse.
    struct Case {
        const char* szWhat;
        std::string strConfig;
        const char* szOption;
    } cases[] = {
        {"no host", "\"updateappport\": 1", "--check"},
        {"port as a text", "\"updateserverhost\": \"127.0.0.1\", \"updateappport\": \"x\"",
         "--check"},
        {"not JSON", "\"updateserverhost\": ", "--check"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        WriteConfig(c.strConfig);
        const ToolResult result = Update({c.szOption});
        EXPECT_EQ(result.nExitCode, 2);
        // Settings errors begin with the program's name.
        EXPECT_EQ(result.strErr.rfind("qvtrawlix-update: ", 0), 0u) << result.strErr;
    }
}

// The self-update: the question, the installer's download and its start through the helper.
#if QV_SELF_UPDATE

constexpr const char* kQuestion = "An updated version exists. Do you want to update?";

TEST_F(QvUpdateToolTest, InstallingNeedsItsSettingsBeforeAnythingIsAsked) {
    // A newer version is on offer, so a program that looked at its settings too late would get as
    // far as the question.
    Serve("2.0");
    const std::string strServer = "\"updateserverhost\": \"127.0.0.1\", \"updateappport\": " +
                                  std::to_string(m_pServer->AppPort());
    struct Case {
        const char* szWhat;
        std::string strConfig;
    } cases[] = {
        {"no publisher key", strServer},
        {"no elevation program", strServer + ", \"publisherkey\": \"" + PublicKey() +
                                     "\", \"elevationprogram\": \"qv-no-such-elevation\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        WriteConfig(c.strConfig);
        const ToolResult result = Update({"--install", "--yes"});
        EXPECT_EQ(result.nExitCode, 2);
        EXPECT_EQ(result.strErr.rfind("qvtrawlix-update: the setting \"", 0), 0u) << result.strErr;
        // Empty output proves that neither the question nor the download line was printed,
        // although --yes would have answered at once.
        EXPECT_EQ(result.strOut, "");
    }
}

// The elevation program is the argument dumper here. It records what it was told to run and does
// not run it, so this test pins the command and not the installation.
TEST_F(QvUpdateToolTest, InstallWithYesHandsTheCheckedFileToTheHelper) {
    Serve("2.0");
    const ToolResult result = Update({"--install", "--yes"});
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(result.strOut, std::string(kQuestion) +
                                 " yes\nDownloading the installer.\n"
                                 "The installer has finished.\n");
    std::vector<std::string> words;
    ASSERT_TRUE(m_reader.ReadWords(words));
    // The helper is expected in the same folder as the update program.
    const std::string strHelper =
        std::filesystem::path(QV_UPDATE_PROGRAM).parent_path() / "qvtrawlix-install";
    EXPECT_EQ(words, (std::vector<std::string>{strHelper, m_tree.Path("home/temp/Setup.bin")}));
    EXPECT_FALSE(m_tree.Exists("home/temp/Setup.bin")) << "left behind after the run";
}

// End to end: the elevation program starts the real helper, which runs the checked copy.
TEST_F(QvUpdateToolTest, InstallRunsTheInstallerThroughTheHelper) {
    // env runs its arguments as a command, so it stands in for the elevation program without a
    // password prompt and under the same account.
    Serve("2.0", "env");
    const ToolResult result = Update({"--install", "--yes"});
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(m_tree.Read("installer.out"), kInstaller);
    EXPECT_FALSE(m_tree.Exists("home/temp/Setup.bin"));
}

// Only a clear yes installs: "n", the end of the input and any other word count as no and end with
// 1, the same code as a newer version that was merely found.
TEST_F(QvUpdateToolTest, InstallAsksOnTheTerminal) {
    struct Case {
        const char* szInput;
        int nExit;
    } cases[] = {{"n\n", 1}, {"", 1}, {"whatever\n", 1}, {"y\n", 0}};
    Serve("2.0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szInput);
        const ToolResult result = Update({"--install"}, c.szInput);
        EXPECT_EQ(result.nExitCode, c.nExit) << result.strErr;
        EXPECT_EQ(result.strOut.rfind(std::string(kQuestion) + " [y/N] ", 0), 0u) << result.strOut;
        EXPECT_FALSE(m_tree.Exists("home/temp/Setup.bin"));
    }
    // The "y" row alone gets as far as the elevation program, so there is one set of words to
    // fetch.
    std::vector<std::string> words;
    EXPECT_TRUE(m_reader.ReadWords(words));
}

TEST_F(QvUpdateToolTest, ARefusedInstallerEndsWithOne) {
    Serve("2.0");
    // One byte after a valid signature is enough for a refusal. The server did its part, so the
    // code is 1 and not the 2 of server trouble.
    m_tree.AddFile("root/Setup.bin", Sign(kInstaller) + "x");
    const ToolResult tampered = Update({"--install", "--yes"});
    EXPECT_EQ(tampered.nExitCode, 1);
    EXPECT_EQ(tampered.strErr, "Installation file execution failed. Please update again!!\n");
    EXPECT_FALSE(m_tree.Exists("home/temp/Setup.bin"));
}

#else

// A package manager's build installs nothing: --install checks and leaves a newer version to
// the package manager, whatever the settings of installing say.
TEST_F(QvUpdateToolTest, InstallLeavesANewerVersionToThePackageManager) {
    struct Case {
        const char* szLatest;
        std::vector<std::string> args;
        int nExit;
        const char* szOut;
    } cases[] = {
        {"2.0", {"--install"}, 1, kNewerExists},
        {"2.0", {"--install", "--yes"}, 1, kNewerExists},
        {"1.0.0.1", {"--install"}, 0, "This program is the latest version.\n"},
    };
    for (const Case& c : cases) {
        // The last argument tells the two rows for 2.0 apart in the trace.
        SCOPED_TRACE(c.szLatest + std::string(" ") + c.args.back());
        Serve(c.szLatest);
        // Replaces the config from Serve with an empty key and no elevation program, settings with
        // which a self-updating build would refuse to install.
        WriteConfig("\"updateserverhost\": \"127.0.0.1\", \"updateappport\": " +
                    std::to_string(m_pServer->AppPort()) + ", \"publisherkey\": \"\"");
        const ToolResult result = Update(c.args);
        EXPECT_EQ(result.nExitCode, c.nExit) << result.strErr;
        EXPECT_EQ(result.strOut, c.szOut);
        EXPECT_EQ(result.strErr, "");
        // Not even the download folder may be created.
        EXPECT_FALSE(m_tree.Exists("home/temp"));
    }
    // The help text must point to the package manager and not mention a helper that this build
    // does not use.
    const ToolResult help = Update({"--help"});
    EXPECT_NE(help.strOut.find("package"), std::string::npos) << help.strOut;
    EXPECT_EQ(help.strOut.find("qvtrawlix-install"), std::string::npos) << help.strOut;
}

#endif

}  // namespace
