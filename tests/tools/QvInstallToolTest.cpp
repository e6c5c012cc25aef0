// qvtrawlix-install, as the elevation program starts it: what it runs is its own checked copy.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ScopedEnv.h"
#include "support/TempTree.h"
#include "tools/ToolProcess.h"
#include "update/QvUpdateSignature.h"
#include "update/UpdateScenario.h"

namespace {

using qvtest::ToolResult;

// Gives each test a fresh tree, a home folder whose settings name m_publicKey as the publisher,
// and a second key pair that the settings do not know. Files signed with m_secretKey are therefore
// the ones the tool can accept.
class QvInstallToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(qv::MakeKeyPair(m_publicKey, m_secretKey));
        ASSERT_TRUE(qv::MakeKeyPair(m_otherPublic, m_otherSecret));
        m_env.Set("QVTRAWLIX_HOME", m_tree.Path("home"));
        m_env.Set("QV_INSTALLER_OUT", m_tree.Path("installer.out"));
        WriteConfig("");
    }
    // Rewrites the whole settings file. strExtra lands inside the JSON object right after the key,
    // so it must be empty or begin with a comma, as in ", \"downloadlimitmb\": 1".
    void WriteConfig(const std::string& strExtra) {
        m_tree.AddFile("home/config/env.json",
                       "{\"publisherkey\": \"" +
                           qv::EncodeKey(m_publicKey.data(), m_publicKey.size()) + "\"" + strExtra +
                           "}\n");
    }
    std::string Sign(const std::string& content, const std::string& strVersion = "1.0.0.2",
                     const std::string& strName = "Setup.bin",
                     const qv::QvSecretKey* pKey = nullptr) const {
        return qv::SignContent(content, {"QvTrawlix", strVersion, strName},
                               pKey != nullptr ? *pKey : m_secretKey);
    }
    static ToolResult Install(const std::vector<std::string>& args) {
        return qvtest::RunTool(QV_INSTALL_PROGRAM, args);
    }
    // An empty string means that no installer left a record, which is how the refusal test sees
    // that nothing ran.
    std::string Ran() const {
        return m_tree.Exists("installer.out") ? m_tree.Read("installer.out") : std::string();
    }

    qvtest::ScopedEnv m_env;
    qvtest::TempTree m_tree;
    qv::QvPublicKey m_publicKey{};
    qv::QvSecretKey m_secretKey{};
    qv::QvPublicKey m_otherPublic{};
    qv::QvSecretKey m_otherSecret{};
};

TEST_F(QvInstallToolTest, AGoodInstallerRunsAsAFreshCopyWithoutItsSignatureAndGoes) {
    const std::string content = qvtest::RecordingInstaller();
    m_tree.AddFile("Setup.bin", Sign(content));
    // Kept from before the run, to show at the end that the tool left the received file unchanged.
    const std::string strReceived = m_tree.Read("Setup.bin");
    const ToolResult result = Install({m_tree.Path("Setup.bin")});
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    // The recorded text equals the content alone, so the signature block was cut off before the
    // run.
    EXPECT_EQ(Ran(), content);
    const std::string strRunPath = m_tree.Read("installer.out.path");
    // rfind with position 0 tests whether the text starts with the prefix.
    EXPECT_EQ(strRunPath.rfind("/var/tmp/qvtrawlix-install.", 0), 0u) << strRunPath;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(strRunPath).parent_path()));
    EXPECT_EQ(m_tree.Read("Setup.bin"), strReceived) << "the received file is not touched";
}

// 7 is none of the codes expected from the tool itself here (0, 2 and 3), so it can only come from
// the script.
TEST_F(QvInstallToolTest, TheInstallersExitStatusIsPassedOn) {
    m_tree.AddFile("Setup.bin", Sign("#!/bin/sh\nexit 7\n"));
    EXPECT_EQ(Install({m_tree.Path("Setup.bin")}).nExitCode, 7);
}

TEST_F(QvInstallToolTest, AnyOtherFileIsRefusedAndNothingRuns) {
    const std::string content = qvtest::RecordingInstaller();
    // The signature is good and the padding alone is 2 MiB, so against a limit of 1 the size is
    // the only reason to refuse.
    m_tree.AddFile("big/Setup.bin", Sign(content + std::string(2 * 1024 * 1024, 'x')));
    m_tree.AddFolder("fifo");
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here; a tool
    // that waited would hang the test.
    ASSERT_EQ(::mkfifo(m_tree.Path("fifo/Setup.bin").c_str(), 0600), 0);
    struct Case {
        const char* szWhat;
        std::string strFile;  // below the tree
        std::string bytes;    // written there unless empty
        std::string strExtraConfig;
    } cases[] = {
        {"unsigned", "a/Setup.bin", content, ""},
        {"signed by another key", "b/Setup.bin",
         Sign(content, "1.0.0.2", "Setup.bin", &m_otherSecret), ""},
        {"an older version", "c/Setup.bin", Sign(content, "0.1"), ""},
        {"this very version", "d/Setup.bin", Sign(content, "1.0.0.1"), ""},
        {"under another name", "e/Renamed.bin", Sign(content), ""},
        {"the old layout", "f/Setup.bin", content + std::string(64, 's') + "QVTSIG01", ""},
        {"larger than the download limit", "big/Setup.bin", "", ", \"downloadlimitmb\": 1"},
        {"a FIFO, which must not hold the helper", "fifo/Setup.bin", "", ""},
        {"missing", "missing/Setup.bin", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // Rows without bytes use a file made above, or none at all.
        if (!c.bytes.empty())
            m_tree.AddFile(c.strFile, c.bytes);
        // Written anew for each row, so the small limit of one row does not carry over to the
        // next.
        WriteConfig(c.strExtraConfig);
        const ToolResult result = Install({m_tree.Path(c.strFile)});
        EXPECT_EQ(result.nExitCode, 3);
        EXPECT_EQ(result.strErr.rfind("qvtrawlix-install: " + m_tree.Path(c.strFile), 0), 0u)
            << result.strErr;
        // Nothing deletes the record between rows, so an installer that ran once would fail the
        // later rows too.
        EXPECT_EQ(Ran(), "");
    }
}

// Exit code 2 stands for the command line, unlike the 3 of a refused file. A lone relative path is
// a wrong command line as well.
TEST_F(QvInstallToolTest, AWrongCommandLineEndsWithTwo) {
    const std::vector<std::vector<std::string>> lines = {
        {}, {"Setup.bin"}, {"/a", "/b"}, {"--bogus", "/a"}};
    for (const std::vector<std::string>& args : lines) {
        const ToolResult result = Install(args);
        EXPECT_EQ(result.nExitCode, 2);
        EXPECT_NE(result.strErr.find("usage: qvtrawlix-install"), std::string::npos);
    }
    EXPECT_EQ(Install({"--help"}).nExitCode, 0);
}

}  // namespace
