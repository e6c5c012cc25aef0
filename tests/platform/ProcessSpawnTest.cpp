/*
 * Checks what a started program receives from its parent: arguments, descriptors and signal state.
 * The tests start a helper program that reports back through a named pipe, whose path the fixture
 * puts in the environment. The usual order is spawn, read the words, then wait for the process; a
 * detached child has no pid to wait for.
 */
#include "platform/ProcessSpawn.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ArgDumpReader.h"
#include "platform/ScopedSignalNoise.h"
#include "support/TempTree.h"

namespace {

class ProcessSpawnTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_reader.IsReady());
        ::setenv("QV_ARGDUMP_OUT", m_reader.Path().c_str(), 1);
    }
    void TearDown() override { ::unsetenv("QV_ARGDUMP_OUT"); }

    // Declared before the reader, whose path comes from it; destruction runs in reverse, so the
    // folder outlives the reader.
    qvtest::TempTree m_tree;
    qvtest::ArgDumpReader m_reader{m_tree.Path("out.fifo")};
};

TEST_F(ProcessSpawnTest, PassesEveryArgumentAsItIsWithoutAShell) {
    const std::vector<std::string> args{QV_ARGDUMP_HELPER, "a b", "it's \"quoted\"", "$(id) `x` *",
                                        ""};
    int pid = -1;
    ASSERT_EQ(qv::platform::SpawnProcess(args, pid), 0);
    std::vector<std::string> words;
    // Read before waiting: a child held up on the pipe could not exit, and waiting for it first
    // could hang.
    EXPECT_TRUE(m_reader.ReadWords(words));
    EXPECT_EQ(qv::platform::WaitForProcess(pid), 0);
    // The first element names the program and is not reported back. The empty last argument must
    // arrive as a word of its own.
    EXPECT_EQ(words, std::vector<std::string>(args.begin() + 1, args.end()));
}

TEST_F(ProcessSpawnTest, FindsTheProgramOnThePath) {
    const std::string helper = QV_ARGDUMP_HELPER;
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    ::setenv("PATH", helper.substr(0, helper.rfind('/')).c_str(), 1);
    int pid = -1;
    // A helper at /b/tool would give the PATH /b and the bare name tool. PATH is restored before
    // the result is checked, so a failure cannot leave it changed for later tests.
    const int rc = qv::platform::SpawnProcess({helper.substr(helper.rfind('/') + 1), "x"}, pid);
    ::setenv("PATH", oldPath.c_str(), 1);
    ASSERT_EQ(rc, 0);
    std::vector<std::string> words;
    EXPECT_TRUE(m_reader.ReadWords(words));
    EXPECT_EQ(qv::platform::WaitForProcess(pid), 0);
    EXPECT_EQ(words, std::vector<std::string>{"x"});
}

TEST_F(ProcessSpawnTest, KeepsOurDescriptorsFromTheChild) {
    const int fd = ::open(m_tree.Root().c_str(), O_RDONLY);  // deliberately without O_CLOEXEC
    ASSERT_GE(fd, 0);
    int pid = -1;
    const int rc = qv::platform::SpawnProcess({QV_ARGDUMP_HELPER, "--fds"}, pid);
    std::vector<std::string> words;
    // Nothing is read when the spawn failed, since no child would be there to write.
    const bool bRead = rc == 0 && m_reader.ReadWords(words);
    ::close(fd);
    ASSERT_EQ(rc, 0);
    EXPECT_TRUE(bRead);
    EXPECT_EQ(qv::platform::WaitForProcess(pid), 0);
    EXPECT_EQ(words, std::vector<std::string>{});
}

// A tool ignores SIGPIPE to report a closed output, a waiting thread blocks what it waits for;
// neither may reach an installer or a viewer.
TEST_F(ProcessSpawnTest, TheChildStartsWithDefaultSignalsAndNoneBlocked) {
    int pid = -1;
    int rc = -1;
    {
        // The scope covers the spawn alone, so the parent has its own signal state back before it
        // reads and waits.
        const qvtest::ScopedSignalNoise noise;
        ASSERT_TRUE(noise.IsSet());
        rc = qv::platform::SpawnProcess({QV_ARGDUMP_HELPER, "--signals"}, pid);
    }
    ASSERT_EQ(rc, 0);
    std::vector<std::string> words;
    EXPECT_TRUE(m_reader.ReadWords(words));
    EXPECT_EQ(qv::platform::WaitForProcess(pid), 0);
    EXPECT_EQ(words, std::vector<std::string>{});
}

TEST_F(ProcessSpawnTest, DetachedChildIsStartedAndReported) {
    ASSERT_EQ(qv::platform::SpawnDetached({QV_ARGDUMP_HELPER, "detached"}), 0);
    std::vector<std::string> words;
    EXPECT_TRUE(m_reader.ReadWords(words));
    // With no pid to wait for, the words from the pipe are the proof that the child ran.
    EXPECT_EQ(words, std::vector<std::string>{"detached"});
}

TEST_F(ProcessSpawnTest, MissingProgramFails) {
    // Any value but -1 will do: it shows that the failing call resets the pid.
    int pid = 5;
    EXPECT_EQ(qv::platform::SpawnProcess({m_tree.Path("no such program")}, pid), ENOENT);
    EXPECT_EQ(pid, -1);
    EXPECT_NE(qv::platform::SpawnDetached({"qv-no-such-program-anywhere"}), 0);
    EXPECT_NE(qv::platform::SpawnDetached({}), 0);
}

}  // namespace
