/*
 * Tests how an installer is signed and how the signed file is checked. SignContent puts a
 * manifest, a length, a signature and a marker behind the content, and CheckSignedFile must report
 * the content length only when the whole file and the key hold. The fixture makes new keys for
 * each test; the tests then take a signed file apart, damage it, or feed it through a reader that
 * can fail. A second key pair supplies a well-formed key that did not sign the file, which must
 * give a different answer from a malformed key.
 */
#include "update/QvUpdateSignature.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>

namespace {

using qv::QvSignatureCheck;

const qv::QvInstallerManifest kManifest{"QvTrawlix", "1.0.0.2", "Setup-1.0.0.2.run"};

class QvUpdateSignatureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with
        // keys that were not made.
        ASSERT_TRUE(qv::MakeKeyPair(m_publicKey, m_secretKey));
        ASSERT_TRUE(qv::MakeKeyPair(m_otherPublic, m_otherSecret));
    }
    std::string Key() const { return qv::EncodeKey(m_publicKey.data(), m_publicKey.size()); }

    qv::QvPublicKey m_publicKey{};
    qv::QvSecretKey m_secretKey{};
    qv::QvPublicKey m_otherPublic{};
    qv::QvSecretKey m_otherSecret{};
};

// The layout the README gives, made here from its parts with libsodium's own calls.
TEST_F(QvUpdateSignatureTest, TheLayoutIsContentManifestLengthSignatureMarker) {
    // The zero is appended as a char because a C string would end at it. With the 0xFF it shows
    // that content is handled by length, as raw bytes.
    const std::string content = std::string("#!/bin/sh\necho installer\n") + '\0' + "\xFF tail";
    const std::string file = qv::SignContent(content, kManifest, m_secretKey);
    // Compared byte for byte, so the order of the keys, the absence of spaces and the final
    // newline are all part of the format.
    const std::string manifest =
        R"({"file":"Setup-1.0.0.2.run","product":"QvTrawlix","version":"1.0.0.2"})"
        "\n";
    ASSERT_EQ(file.size(), content.size() + manifest.size() + 4 + 64 + 8);
    EXPECT_EQ(file.substr(0, content.size()), content);
    EXPECT_EQ(file.substr(content.size(), manifest.size()), manifest);
    const std::string length = file.substr(content.size() + manifest.size(), 4);
    // The length is stored most significant byte first: this manifest has 71 bytes, giving 00 00
    // 00 47. The explicit 3 keeps the zeros, which a plain literal would lose.
    EXPECT_EQ(length, std::string("\0\0\0", 3) + static_cast<char>(manifest.size()));
    EXPECT_EQ(file.substr(file.size() - 8), "QVTSIG02");

    // Cutting 72 bytes, 64 of signature and 8 of marker, leaves what is signed: content, manifest
    // and length.
    const std::string signedBytes = file.substr(0, file.size() - 72);
    crypto_sign_state state;
    // sodium_init returns 1 when the library is already set up, so only a negative value is a
    // failure.
    ASSERT_GE(::sodium_init(), 0);
    ::crypto_sign_init(&state);
    ::crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(signedBytes.data()),
                         signedBytes.size());
    EXPECT_EQ(::crypto_sign_final_verify(
                  &state, reinterpret_cast<const unsigned char*>(file.data()) + signedBytes.size(),
                  m_publicKey.data()),
              0);

    qv::QvSignedFile signedFile;
    ASSERT_EQ(qv::CheckSignedFile(file, Key(), signedFile), QvSignatureCheck::Good);
    EXPECT_EQ(signedFile.nContentLen, content.size());
    EXPECT_EQ(signedFile.manifest.strProduct, "QvTrawlix");
    EXPECT_EQ(signedFile.manifest.strVersion, "1.0.0.2");
    EXPECT_EQ(signedFile.manifest.strFileName, "Setup-1.0.0.2.run");
}

TEST_F(QvUpdateSignatureTest, SignedContentPassesOnlyWholeWithItsManifest) {
    const std::string content = "installer bytes";
    const std::string file = qv::SignContent(content, kManifest, m_secretKey);
    // Flipping the lowest bit always gives a different byte and keeps the file size; on the last
    // byte it turns QVTSIG02 into QVTSIG03.
    const auto changed = [&](std::size_t at) {
        std::string copy = file;
        copy[at] = static_cast<char>(copy[at] ^ 0x01);
        return copy;
    };
    // The old layout: the signature of the content alone, then QVTSIG01.
    unsigned char oldSignature[64];
    ::crypto_sign_detached(oldSignature, nullptr,
                           reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                           m_secretKey.data());
    const std::string oldFile =
        content + std::string(reinterpret_cast<const char*>(oldSignature), 64) + "QVTSIG01";
    const std::size_t nManifestAt = content.size();
    // Without the current marker or a length that fits, the answer is NoSignature; a readable
    // trailer that fails to verify gives BadSignature, and key text that is no public key gives
    // BadKey. The asterisk key has the right 44 characters, so only its alphabet is wrong.
    struct Case {
        const char* szWhat;
        std::string file;
        std::string key;
        QvSignatureCheck expected;
    } cases[] = {
        {"good", file, Key(), QvSignatureCheck::Good},
        {"first byte changed", changed(0), Key(), QvSignatureCheck::BadSignature},
        {"manifest byte changed (the version, say)", changed(nManifestAt + 40), Key(),
         QvSignatureCheck::BadSignature},
        {"length changed", changed(file.size() - 69), Key(), QvSignatureCheck::BadSignature},
        {"signature byte changed", changed(file.size() - 20), Key(),
         QvSignatureCheck::BadSignature},
        {"marker changed", changed(file.size() - 1), Key(), QvSignatureCheck::NoSignature},
        {"byte added in front", "x" + file, Key(), QvSignatureCheck::BadSignature},
        {"old layout, signed by the same key", oldFile, Key(), QvSignatureCheck::NoSignature},
        {"unsigned", content, Key(), QvSignatureCheck::NoSignature},
        {"marker only", "QVTSIG02", Key(), QvSignatureCheck::NoSignature},
        {"a length larger than the file", std::string(4, '\xFF') + file.substr(file.size() - 72),
         Key(), QvSignatureCheck::NoSignature},
        {"empty file", "", Key(), QvSignatureCheck::NoSignature},
        {"other key", file, qv::EncodeKey(m_otherPublic.data(), m_otherPublic.size()),
         QvSignatureCheck::BadSignature},
        {"empty key", file, "", QvSignatureCheck::BadKey},
        {"key cut short", file, Key().substr(0, 43), QvSignatureCheck::BadKey},
        {"key with a blank", file, Key() + " ", QvSignatureCheck::BadKey},
        {"key not Base64", file, std::string(43, '*') + "=", QvSignatureCheck::BadKey},
        {"key of the secret key", file, qv::EncodeKey(m_secretKey.data(), m_secretKey.size()),
         QvSignatureCheck::BadKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        qv::QvSignedFile signedFile;
        // No case expects 99, so finding 0 after a failure proves that the check resets the
        // result.
        signedFile.nContentLen = 99;
        EXPECT_EQ(qv::CheckSignedFile(c.file, c.key, signedFile), c.expected);
        EXPECT_EQ(signedFile.nContentLen,
                  c.expected == QvSignatureCheck::Good ? content.size() : 0u);
    }
    EXPECT_TRUE(qv::HasSignatureMarker(file));
    // The marker test is wider than the check: the old file has a marker, yet CheckSignedFile
    // answers NoSignature for it.
    EXPECT_TRUE(qv::HasSignatureMarker(oldFile));
    EXPECT_FALSE(qv::HasSignatureMarker(content));
}

// A large installer is checked piece by piece, never held whole.
TEST_F(QvUpdateSignatureTest, AFileIsReadPieceByPieceAndAReadErrorFailsTheCheck) {
    // 196625 bytes of content: three full 64 KiB pieces and 17 bytes over.
    const std::string file =
        qv::SignContent(std::string(3 * 65536 + 17, 'x'), kManifest, m_secretKey);
    std::size_t nLargest = 0;
    bool bFail = false;
    const qv::QvByteReader read = [&](std::uint64_t nOffset, unsigned char* pBuffer,
                                      std::size_t nLen) {
        nLargest = std::max(nLargest, nLen);
        // The middle of the content cannot be read; its end, with the trailer, can.
        if (bFail && nOffset > 0 && nOffset <= 2 * 65536)
            return false;
        file.copy(reinterpret_cast<char*>(pBuffer), nLen, static_cast<std::size_t>(nOffset));
        return true;
    };
    qv::QvSignedFile signedFile;
    EXPECT_EQ(qv::CheckSignedFile(file.size(), read, Key(), signedFile), QvSignatureCheck::Good);
    EXPECT_LE(nLargest, 65536u);
    // The reader holds bFail by reference, so the same reader now fails. Offset 0 and the trailer
    // stay readable, which places the error inside the content.
    bFail = true;
    EXPECT_EQ(qv::CheckSignedFile(file.size(), read, Key(), signedFile),
              QvSignatureCheck::BadSignature);
}

TEST_F(QvUpdateSignatureTest, KeysDecodeFromTheirOwnTextOnly) {
    const std::string strPublic = Key();
    const std::string strSecret = qv::EncodeKey(m_secretKey.data(), m_secretKey.size());
    // Base64 writes 4 characters for every 3 bytes begun: 32 bytes make 11 groups, 64 bytes make
    // 22.
    EXPECT_EQ(strPublic.size(), 44u);
    EXPECT_EQ(strSecret.size(), 88u);
    qv::QvPublicKey publicBack{};
    qv::QvSecretKey secretBack{};
    EXPECT_TRUE(qv::DecodePublicKey(strPublic, publicBack));
    EXPECT_EQ(publicBack, m_publicKey);
    EXPECT_TRUE(qv::DecodeSecretKey(strSecret, secretBack));
    EXPECT_EQ(secretBack, m_secretKey);
    // Both texts are valid Base64, so the decoders must also insist on the decoded size.
    EXPECT_FALSE(qv::DecodePublicKey(strSecret, publicBack));
    EXPECT_FALSE(qv::DecodeSecretKey(strPublic, secretBack));
}

}  // namespace
