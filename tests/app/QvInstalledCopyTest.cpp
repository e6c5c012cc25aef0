// An installed copy under a temporary prefix, run by an ordinary user: its settings go below
// that user's XDG folder, never into the program's folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/QvProgramRun.h"
#include "support/AsOrdinaryUser.h"
#include "support/TempTree.h"
#include "tools/ToolProcess.h"
#include "tools/UpdateServerProcess.h"
#include "update/QvUpdateSignature.h"
#include "update/UpdateScenario.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Path of the first socket in the folder whose name starts with the marker's prefix, or an empty
// string. The error code makes a folder that cannot be opened look empty instead of throwing, so
// the function can be polled before anything is there.
std::string FindMarker(const std::string& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 can match at the start of the name only, which makes it a prefix
        // test. The socket test passes over an ordinary file of such a name.
        if (name.rfind("KESTRA_CLIENT_WIN_TRAWLIX-", 0) == 0 && qvtest::IsSocket(entry.path()))
            return entry.path().string();
    }
    return {};
}

// Installs the build below prefix; root owns it, everyone may read and run it.
std::string Install(qvtest::TempTree& prefixTree) {
    // Another user has to pass through this folder to reach the program below it; without read and
    // search rights for others nothing under the prefix could be started.
    if (::chmod(prefixTree.Root().c_str(), 0755) != 0)
        return "cannot open the prefix to everyone";
    const std::string prefix = prefixTree.Path("usr");
    // The inner quotes keep paths with spaces in one piece for the shell. Normal output is
    // dropped, while errors still reach the test's own output.
    const std::string install = std::string("\"") + QV_CMAKE_COMMAND + "\" --install \"" +
                                QV_BUILD_DIR + "\" --prefix \"" + prefix + "\" >/dev/null";
    if (std::system(install.c_str()) != 0)
        return "failed: " + install;
    if (!fs::exists(prefix + "/lib/qvtrawlix/installed-copy"))
        return "no marker";
    for (const char* program : {"qvtrawlix", "qvtrawlix-find", "qvtrawlix-sign", "qvtrawlix-update",
                                "qvtrawlix-update-server"}) {
        // is_symlink looks at the link itself and would accept a dangling one, so the file in the
        // program folder is tested separately.
        if (!fs::is_symlink(prefix + "/bin/" + program) ||
            !fs::exists(prefix + "/lib/qvtrawlix/" + program)) {
            return std::string(program) + " is not in the program folder with a link in bin";
        }
    }
    // Started by the elevation program by its path only.
    if (!fs::exists(prefix + "/lib/qvtrawlix/qvtrawlix-install") ||
        fs::exists(prefix + "/bin/qvtrawlix-install"))
        return "qvtrawlix-install is not in the program folder alone";
    return {};
}

// The environment of an ordinary user whose home is the tree's root.
void BecomeUserOf(qvtest::TempTree& home) {
    ::chmod(home.Path("run").c_str(), 0700);
    ::setenv("HOME", home.Root().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", home.Path("config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", home.Path("cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", home.Path("run").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::unsetenv("QVTRAWLIX_HOME");
}

TEST(QvInstalledCopyTest, AnOrdinaryUserKeepsTheSettingsInTheXdgFolder) {
    qvtest::TempTree prefixTree;
    ASSERT_EQ(Install(prefixTree), "");
    const std::string prefix = prefixTree.Path("usr");
    ASSERT_TRUE(fs::exists(prefix + "/share/applications/io.github.qvtrawlix.QvTrawlix.desktop"));
    ASSERT_TRUE(fs::exists(prefix + "/share/icons/hicolor/scalable/apps/qvtrawlix.svg"));

    qvtest::TempTree home;
    home.AddFolder("run");
    const std::string failure = qvtest::RunAsOrdinaryUser(home.Root(), [&]() -> std::string {
        BecomeUserOf(home);
        const pid_t program = qvtest::StartProgram(prefix + "/bin/qvtrawlix");
        if (program <= 0)
            return "could not start the installed program";
        std::string marker;
        // The marker is the sign that the program is up. A SIGTERM sent before it has a handler
        // would kill it by signal, which WaitForExit reports as -1 and not as a clean exit.
        if (!qvtest::WaitUntil([&] { return !(marker = FindMarker(home.Path("run"))).empty(); },
                               20s)) {
            // With no time left the child is tried once more, then killed and reaped, so a failed
            // test leaves no process behind.
            qvtest::WaitForExit(program, 0ms);
            return "the installed program never took its marker";
        }
        ::kill(program, SIGTERM);
        if (qvtest::WaitForExit(program, 20s) != 0)
            return "the installed program did not end well on SIGTERM";
        // Looked for after the program has ended, so settings written as late as its shutdown
        // count too.
        if (!fs::exists(home.Path("config/qvtrawlix/env.json")))
            return "no env.json below XDG_CONFIG_HOME";
        return {};
    });
    EXPECT_EQ(failure, "");
    EXPECT_FALSE(fs::exists(prefix + "/lib/qvtrawlix/user"));
}

// The terminal front end of the update, installed, finds the user's settings where the window
// keeps them.
TEST(QvInstalledCopyTest, TheInstalledUpdateToolReadsTheUsersSettings) {
    qvtest::TempTree prefixTree;
    ASSERT_EQ(Install(prefixTree), "");
    const std::string prefix = prefixTree.Path("usr");
    qvtest::TempTree served;
    served.AddFile("root/Setup.bin", "not run");
    qvtest::UpdateServerProcess server(
        {"--root", served.Path("root"), "--latest", "1.0.0.1", "--file", "Setup.bin"});
    ASSERT_TRUE(server.IsReady());

    qvtest::TempTree home;
    home.AddFolder("run");
    // The test tells the tool the server's ports nowhere else, so the answer expected below
    // depends on its finding this file in the user's config folder.
    home.AddFile("config/qvtrawlix/env.json",
                 "{\"updateserverhost\": \"127.0.0.1\", \"updateappport\": " +
                     std::to_string(server.AppPort()) +
                     ", \"updatefileport\": " + std::to_string(server.FilePort()) + "}\n");
    const std::string failure = qvtest::RunAsOrdinaryUser(home.Root(), [&]() -> std::string {
        BecomeUserOf(home);
        const qvtest::ToolResult result =
            qvtest::RunTool(prefix + "/bin/qvtrawlix-update", {"--check"});
        // The whole output has to match, line end included; the error output serves the failure
        // text alone.
        if (result.nExitCode != 0 || result.strOut != "This program is the latest version.\n")
            return "exit " + std::to_string(result.nExitCode) + ": " + result.strOut +
                   result.strErr;
        return {};
    });
    EXPECT_EQ(failure, "");
    EXPECT_FALSE(fs::exists(prefix + "/lib/qvtrawlix/temp"));
}

// A user copy can neither turn the installer's check off nor choose what runs behind the
// password prompt: an installed copy takes both from its own config document, which only root
// may change, and its helper checks with that key.
TEST(QvInstalledCopyTest, TheUsersCopyChoosesNeitherTheKeyNorTheElevationProgram) {
    qvtest::TempTree prefixTree;
    ASSERT_EQ(Install(prefixTree), "");
    const std::string prefix = prefixTree.Path("usr");
    qv::QvPublicKey publisher{};
    qv::QvSecretKey publisherSecret{};
    qv::QvPublicKey attacker{};
    qv::QvSecretKey attackerSecret{};
    ASSERT_TRUE(qv::MakeKeyPair(publisher, publisherSecret));
    ASSERT_TRUE(qv::MakeKeyPair(attacker, attackerSecret));
    // The text form in which env.json holds a public key.
    const auto KeyText = [](const qv::QvPublicKey& key) {
        return qv::EncodeKey(key.data(), key.size());
    };

    qvtest::TempTree served;
    // Signed by the attacker, whose key the user copy names.
    served.AddFile("root/Setup.bin",
                   qv::SignContent(qvtest::RecordingInstaller("attacker's"),
                                   {"QvTrawlix", "2.0", "Setup.bin"}, attackerSecret));
    qvtest::UpdateServerProcess server(
        {"--root", served.Path("root"), "--latest", "2.0", "--file", "Setup.bin"});
    ASSERT_TRUE(server.IsReady());

    qvtest::TempTree home;
    home.AddFolder("run");
    // If this script is ever used for the elevation it leaves the file "prompted" as a trace and
    // then runs the command it was given, so the run itself would go on as usual.
    home.AddFile("prompt", "#!/bin/sh\ntouch \"" + home.Path("prompted") + "\"\nexec \"$@\"\n");
    // A script that could not be executed would leave no trace either, and the check for
    // "prompted" would prove nothing.
    ASSERT_EQ(::chmod(home.Path("prompt").c_str(), 0755), 0);
    home.AddFile("config/qvtrawlix/env.json",
                 "{\"updateserverhost\": \"127.0.0.1\", \"updateappport\": " +
                     std::to_string(server.AppPort()) +
                     ", \"updatefileport\": " + std::to_string(server.FilePort()) +
                     ", \"publisherkey\": \"" + KeyText(attacker) + "\", \"elevationprogram\": \"" +
                     home.Path("prompt") + "\"}\n");
    const std::string strConfig = prefix + "/lib/qvtrawlix/config/env.json";
    // The order of the cases matters. The third replaces the served file and leaves installer.out
    // in the shared home, so a case after it that expects no installer run would fail on that
    // leftover.
    struct Case {
        const char* szWhat;
        std::string strInstalledKey;
        bool bPublisherSigned;
        int nExit;
    } cases[] = {
        {"the shipped empty key: nothing is fetched", "", false, 2},
        {"the publisher's key: the attacker's file is refused", KeyText(publisher), false, 1},
        {"the publisher's file: it runs through the installed helper", KeyText(publisher), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // The stream is a temporary, closed at the end of this statement, so the whole document is
        // written before the tool starts. "env" as elevation program simply runs the command after
        // it, which needs no password prompt.
        std::ofstream(strConfig) << "{\"publisherkey\": \"" << c.strInstalledKey
                                 << "\", \"elevationprogram\": \"env\"}\n";
        if (c.bPublisherSigned) {
            served.AddFile("root/Setup.bin",
                           qv::SignContent(qvtest::RecordingInstaller("publisher's"),
                                           {"QvTrawlix", "2.0", "Setup.bin"}, publisherSecret));
        }
        const std::string failure = qvtest::RunAsOrdinaryUser(home.Root(), [&]() -> std::string {
            BecomeUserOf(home);
            ::setenv("QV_INSTALLER_OUT", home.Path("installer.out").c_str(), 1);
            const qvtest::ToolResult result =
                qvtest::RunTool(prefix + "/bin/qvtrawlix-update", {"--install", "--yes"});
            if (result.nExitCode != c.nExit)
                return "exit " + std::to_string(result.nExitCode) + ": " + result.strErr;
            // Checked in the third case too, where an installer does run: it has to be started
            // through the program of the installed config document.
            if (fs::exists(home.Path("prompted")))
                return "the user's elevation program ran";
            // The recorded file must be there exactly when the publisher's signature is on the
            // served file, so a missing run fails as well as an unwanted one.
            if (fs::exists(home.Path("installer.out")) != c.bPublisherSigned)
                return c.bPublisherSigned ? "the publisher's installer did not run"
                                          : "the attacker's installer ran";
            return {};
        });
        EXPECT_EQ(failure, "");
    }
}

}  // namespace
