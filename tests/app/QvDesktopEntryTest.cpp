// The desktop entry's command starts the window on X11 whatever platform the session names,
// as the docked result window needs.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/QvAppTestHome.h"
#include "app/QvProgramRun.h"
#include "app/QvSingleInstance.h"
#include "support/ScopedEnv.h"
#include "tools/ToolProcess.h"

namespace {

using namespace std::chrono_literals;

// The value of key in the entry, or empty.
std::string EntryValue(const std::string& key) {
    std::ifstream entry(QV_DESKTOP_ENTRY);
    for (std::string line; std::getline(entry, line);) {
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return {};
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

TEST(QvDesktopEntryTest, ItsCommandStartsTheWindowOnX11WhateverTheSessionAsks) {
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X server";
    EXPECT_EQ(EntryValue("TryExec"), "qvtrawlix");
    std::vector<std::string> args = Words(EntryValue("Exec"));
    ASSERT_FALSE(args.empty());
    EXPECT_EQ(args.front(), "qvtrawlix");
    args.erase(args.begin());

    qvtest::QvAppTestHome::Get().ResetUser();
    qvtest::ScopedEnv env;
    // A session that asks for a platform this program cannot dock on (here: none at all).
    env.Set("QT_QPA_PLATFORM", "no-such-platform");
    const std::string marker = QvSingleInstance::CurrentMarkerPath().toStdString();
    qvtest::ToolProcess program(QV_PROGRAM, args);
    ASSERT_TRUE(program.IsStarted());
    EXPECT_TRUE(qvtest::WaitUntil([&] { return qvtest::SocketAnswers(marker); }, 20s))
        << "the window did not start";
    const qvtest::ToolResult result = program.Stop(20s);
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
}

}  // namespace
