/*
 * Checks which signed installers CheckInstaller lets through, judged by the product, version and
 * name in their manifest. Each row is signed with the right key, so the signature holds and the
 * manifest alone decides the verdict. The signed file stays in memory and reaches the check
 * through a reader callback.
 */
#include "update/QvInstallerCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qv::QvInstallerVerdict;

// Anyone on the plain-HTTP path may answer "0001" and serve any installer the publisher ever
// signed: only this product, newer than this version, under its published name, may run.
TEST(QvInstallerCheckTest, OnlyANewerInstallerOfThisProductUnderItsNameRuns) {
    qv::QvPublicKey publicKey{};
    qv::QvSecretKey secretKey{};
    ASSERT_TRUE(qv::MakeKeyPair(publicKey, secretKey));
    // The key, the running version and the published name that a manifest is held against.
    const qv::QvInstallerExpectation expected{qv::EncodeKey(publicKey.data(), publicKey.size()),
                                              "1.0.0.1", "Setup.run"};
    const std::string content = "#!/bin/sh\n";
    struct Case {
        const char* szWhat;
        qv::QvInstallerManifest manifest;
        QvInstallerVerdict eExpected;
    } cases[] = {
        {"newer", {"QvTrawlix", "1.0.0.2", "Setup.run"}, QvInstallerVerdict::Good},
        {"much newer, fewer parts", {"QvTrawlix", "2", "Setup.run"}, QvInstallerVerdict::Good},
        {"the same version", {"QvTrawlix", "1.0.0.1", "Setup.run"}, QvInstallerVerdict::NotNewer},
        {"the same, written shorter",
         {"QvTrawlix", "1.0.0.1.0", "Setup.run"},
         QvInstallerVerdict::NotNewer},
        {"an old one replayed", {"QvTrawlix", "0.1", "Setup.run"}, QvInstallerVerdict::NotNewer},
        {"no version text", {"QvTrawlix", "latest", "Setup.run"}, QvInstallerVerdict::NotNewer},
        {"another product", {"QvRouter", "9.0", "Setup.run"}, QvInstallerVerdict::OtherProduct},
        {"another name", {"QvTrawlix", "1.0.0.2", "Other.run"}, QvInstallerVerdict::OtherName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        const std::string file = qv::SignContent(content, c.manifest, secretKey);
        const qv::QvByteReader read = [&file](std::uint64_t nAt, unsigned char* p, std::size_t n) {
            file.copy(reinterpret_cast<char*>(p), n, static_cast<std::size_t>(nAt));
            // True only if the whole range lies in the file; a short copy is a failed read.
            return nAt + n <= file.size();
        };
        // Starts at a wrong value, so the 0 expected after a refusal must have been written by the
        // check.
        std::uint64_t nContentLen = 99;
        EXPECT_EQ(qv::CheckInstaller(file.size(), read, expected, nContentLen), c.eExpected);
        EXPECT_EQ(nContentLen, c.eExpected == QvInstallerVerdict::Good ? content.size() : 0u);
    }
}

}  // namespace
