// An installed copy under a temporary prefix, run by an ordinary user: its settings go below
// that user's XDG folder, never into the program's folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/QvProgramRun.h"
#include "support/AsOrdinaryUser.h"
#include "support/TempTree.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string FindMarker(const std::string& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("KESTRA_CLIENT_WIN_TRAWLIX-", 0) == 0 && qvtest::IsSocket(entry.path()))
            return entry.path().string();
    }
    return {};
}

TEST(QvInstalledCopyTest, AnOrdinaryUserKeepsTheSettingsInTheXdgFolder) {
    qvtest::TempTree prefixTree;
    // Root owns the installed program; everyone may read and run it.
    ASSERT_EQ(::chmod(prefixTree.Root().c_str(), 0755), 0);
    const std::string prefix = prefixTree.Path("usr");
    const std::string install = std::string("\"") + QV_CMAKE_COMMAND + "\" --install \"" +
                                QV_BUILD_DIR + "\" --prefix \"" + prefix + "\" >/dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0) << install;
    ASSERT_TRUE(fs::exists(prefix + "/lib/qvtrawlix/installed-copy"));
    ASSERT_TRUE(fs::is_symlink(prefix + "/bin/qvtrawlix"));
    ASSERT_TRUE(fs::exists(prefix + "/share/applications/qvtrawlix.desktop"));
    ASSERT_TRUE(fs::exists(prefix + "/share/icons/hicolor/scalable/apps/qvtrawlix.svg"));

    qvtest::TempTree home;
    home.AddFolder("run");
    const std::string failure = qvtest::RunAsOrdinaryUser(home.Root(), [&]() -> std::string {
        ::chmod(home.Path("run").c_str(), 0700);
        ::setenv("HOME", home.Root().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", home.Path("config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", home.Path("cache").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", home.Path("run").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::unsetenv("QVTRAWLIX_HOME");
        const pid_t program = qvtest::StartProgram(prefix + "/bin/qvtrawlix");
        if (program <= 0)
            return "could not start the installed program";
        std::string marker;
        if (!qvtest::WaitUntil([&] { return !(marker = FindMarker(home.Path("run"))).empty(); },
                               20s)) {
            qvtest::WaitForExit(program, 0ms);
            return "the installed program never took its marker";
        }
        ::kill(program, SIGTERM);
        if (qvtest::WaitForExit(program, 20s) != 0)
            return "the installed program did not end well on SIGTERM";
        if (!fs::exists(home.Path("config/qvtrawlix/env.json")))
            return "no env.json below XDG_CONFIG_HOME";
        return {};
    });
    EXPECT_EQ(failure, "");
    EXPECT_FALSE(fs::exists(prefix + "/lib/qvtrawlix/user"));
}

}  // namespace
