/*
 * Runs the signing program with its commands keygen, sign and verify, and checks exit codes,
 * printed text and the files left behind. Tests that need keys make them with Keygen, whose result
 * serves as the public key in later steps. What sign writes is also read with the library's own
 * CheckSignedFile, which holds program and library to one format. Exit code 1 means that the work
 * failed or the signature does not hold, 2 that the command line or the key is unusable.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/TempTree.h"
#include "tools/ToolProcess.h"
#include "update/QvUpdateSignature.h"

namespace {

using qvtest::RunTool;
using qvtest::ToolResult;

// The mask drops the file type and keeps the permission bits: a regular file's 0100600 becomes
// 0600. A file that cannot be examined gives 0, which matches no expected mode.
unsigned ModeOf(const std::string& strPath) {
    struct stat st {};
    return ::stat(strPath.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Each test gets its own tree, so key files of the same name never meet across tests.
class QvSignToolTest : public ::testing::Test {
protected:
    ToolResult Sign(const std::vector<std::string>& args) { return RunTool(QV_SIGN_PROGRAM, args); }
    // A key pair made by keygen; its public key as printed.
    std::string Keygen(const std::string& strName) {
        const ToolResult result = Sign({"keygen", m_tree.Path(strName)});
        EXPECT_EQ(result.nExitCode, 0) << result.strErr;
        // Takes the first printed line without its newline; without a newline, find gives npos and
        // the whole output is returned.
        return result.strOut.substr(0, result.strOut.find('\n'));
    }

    qvtest::TempTree m_tree;
};

TEST_F(QvSignToolTest, KeygenWritesThePairAndPrintsTheSettingsForm) {
    const std::string strKey = Keygen("publisher");
    EXPECT_EQ(strKey.size(), 44u);
    qv::QvPublicKey key{};
    // The printed line must be readable by the same decoder the library offers for public keys.
    EXPECT_TRUE(qv::DecodePublicKey(strKey, key));
    EXPECT_EQ(m_tree.Read("publisher.pub"), strKey + "\n");
    // The secret key may be read and written by its owner alone.
    EXPECT_EQ(ModeOf(m_tree.Path("publisher")), 0600u);
    EXPECT_EQ(m_tree.Read("publisher").size(), 89u);

    // A second keygen over the same names overwrites nothing.
    const std::string strSecret = m_tree.Read("publisher");
    const ToolResult again = Sign({"keygen", m_tree.Path("publisher")});
    EXPECT_EQ(again.nExitCode, 1);
    EXPECT_NE(again.strErr.find("never overwritten"), std::string::npos) << again.strErr;
    EXPECT_EQ(m_tree.Read("publisher"), strSecret);
    EXPECT_EQ(m_tree.Read("publisher.pub"), strKey + "\n");
}

TEST_F(QvSignToolTest, SignAppendsTheManifestTheSignatureAndTheMarker) {
    const std::string strKey = Keygen("publisher");
    // The explicit length keeps the zero byte: 9 + 1 + 5 = 15. Without it the string would end
    // after "installer".
    const std::string content = std::string("installer\0bytes", 15);
    m_tree.AddFile("Setup-1.0.0.2.run", content);
    const std::string strFile = m_tree.Path("Setup-1.0.0.2.run");
    const ToolResult result =
        Sign({"sign", "--version", "1.0.0.2", m_tree.Path("publisher"), strFile});
    ASSERT_EQ(result.nExitCode, 0) << result.strErr;

    const std::string file = m_tree.Read("Setup-1.0.0.2.run");
    // The content stays in front unchanged; everything else is appended, with the marker as the
    // last eight bytes.
    EXPECT_EQ(file.substr(0, content.size()), content);
    EXPECT_EQ(file.substr(file.size() - 8), "QVTSIG02");
    qv::QvSignedFile signedFile;
    // Must hold before the fields of signedFile are compared.
    ASSERT_EQ(qv::CheckSignedFile(file, strKey, signedFile), qv::QvSignatureCheck::Good);
    EXPECT_EQ(signedFile.nContentLen, content.size());
    EXPECT_EQ(signedFile.manifest.strProduct, "QvTrawlix");
    EXPECT_EQ(signedFile.manifest.strVersion, "1.0.0.2");
    // The manifest holds only the last part of the path, though the program was given the full
    // one.
    EXPECT_EQ(signedFile.manifest.strFileName, "Setup-1.0.0.2.run");

    // A file that is already signed is refused even for a higher version, and stays the same byte
    // for byte.
    const ToolResult twice =
        Sign({"sign", "--version", "1.0.0.3", m_tree.Path("publisher"), strFile});
    EXPECT_EQ(twice.nExitCode, 1);
    EXPECT_EQ(m_tree.Read("Setup-1.0.0.2.run"), file);
}

TEST_F(QvSignToolTest, VerifyTellsAGoodSignatureFromAnyOtherAndPrintsTheManifest) {
    const std::string strKey = Keygen("publisher");
    // Gives a well-formed key that did not sign the file, so its row fails on the signature and
    // not on the key's form.
    Keygen("other");
    m_tree.AddFile("Setup.bin", "installer");
    ASSERT_EQ(Sign({"sign", "--version", "2.1", m_tree.Path("publisher"), m_tree.Path("Setup.bin")})
                  .nExitCode,
              0);
    std::string tampered = m_tree.Read("Setup.bin");
    // Changes one byte of content and leaves the length, the manifest and the signature as they
    // were.
    tampered[0] = 'I';
    m_tree.AddFile("Tampered.bin", tampered);
    m_tree.AddFile("Plain.bin", "installer");
    // The key may be given as a file or as its printed text. A missing file ends with 1 like a bad
    // signature, whereas an unusable key ends with 2.
    struct Case {
        std::string key;
        const char* szFile;
        int nExit;
    } cases[] = {
        {m_tree.Path("publisher.pub"), "Setup.bin", 0},
        {strKey, "Setup.bin", 0},
        {m_tree.Path("other.pub"), "Setup.bin", 1},
        {strKey, "Tampered.bin", 1},
        {strKey, "Plain.bin", 1},
        {strKey, "Missing.bin", 1},
        {"not-a-key", "Setup.bin", 2},
        // The secret key is no public key.
        {m_tree.Path("publisher"), "Setup.bin", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " " + c.szFile);
        const ToolResult result = Sign({"verify", c.key, m_tree.Path(c.szFile)});
        EXPECT_EQ(result.nExitCode, c.nExit);
        if (c.nExit == 0) {
            // Both rows that succeed concern Setup.bin, so the expected path can be fixed.
            EXPECT_EQ(result.strOut, m_tree.Path("Setup.bin") +
                                         ": good signature\nproduct QvTrawlix\nversion 2.1\n"
                                         "file Setup.bin\n");
        }
    }
}

// The file names here are never created, so 2 instead of 1 shows that the arguments themselves
// were turned down. "1.x" fails as a version because its parts must be numbers.
TEST_F(QvSignToolTest, AWrongCommandLineShowsTheUsage) {
    // A signature vouches for a version: sign needs one, keygen and verify take none.
    const std::vector<std::vector<std::string>> lines = {
        {},
        {"keygen"},
        {"sign", "key"},
        {"sign", "key", "file"},
        {"sign", "--version", "1.x", "key", "file"},
        {"verify", "--version", "1", "a", "b"},
        {"keygen", "--version", "1", "a"},
        {"verify", "a", "b", "c"},
        {"encrypt", "a"}};
    for (const std::vector<std::string>& args : lines) {
        const ToolResult result = Sign(args);
        EXPECT_EQ(result.nExitCode, 2);
        EXPECT_NE(result.strErr.find("usage: qvtrawlix-sign"), std::string::npos);
    }
    EXPECT_EQ(Sign({"--help"}).nExitCode, 0);
}

}  // namespace
