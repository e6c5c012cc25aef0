// One home folder per test program for the main dialog's tests: config/ and res/ of the built
// program, an empty user/ for every test. CQvDirMng reads the home once per process, so this
// is set up before any test runs.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/TempTree.h"

namespace qvtest {

class QvAppTestHome final : public testing::Environment {
public:
    // Removed with everything in it when the test program ends.
    static QvAppTestHome& Get() {
        static QvAppTestHome s_home;
        return s_home;
    }

    // The environment variable is set at construction, which runs before main's tests.
    void SetUp() override {}

    const std::string& Root() const { return m_tree.Root(); }
    std::string UserEnv() const { return m_tree.Path("user/env.json"); }
    // Removes the user copy and everything else the last test wrote.
    void ResetUser() const {
        std::error_code ec;
        std::filesystem::remove_all(m_tree.Path("user"), ec);
        std::filesystem::remove_all(m_tree.Path("temp"), ec);
    }
    void WriteUserEnv(const std::string& text) {
        ResetUser();
        std::filesystem::create_directories(m_tree.Path("user"));
        m_tree.AddFile("user/env.json", text);
    }
    std::string ReadUserEnv() const {
        return m_tree.Exists("user/env.json") ? m_tree.Read("user/env.json") : std::string();
    }

private:
    QvAppTestHome() {
        const std::filesystem::path program(QV_PROGRAM_DIR);
        std::filesystem::create_directory_symlink(program / "res", m_tree.Path("res"));
        std::filesystem::create_directory_symlink(program / "config", m_tree.Path("config"));
        ::setenv("QVTRAWLIX_HOME", m_tree.Root().c_str(), 1);
    }

    TempTree m_tree;
};

}  // namespace qvtest
