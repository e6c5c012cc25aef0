#include "update/QvUpdateSignature.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qv::QvSignatureCheck;

std::string FromHex(const std::string& strHex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < strHex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(strHex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// RFC 8032, 7.1, test 1: the empty message.
const std::string kRfcPublicKey =
    FromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
const std::string kRfcSignature = FromHex(
    "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9"
    "b46bd25bf5f0595bbe24655141438e7a100b");

std::string KeyText(const std::string& key) {
    return qv::EncodeKey(reinterpret_cast<const unsigned char*>(key.data()), key.size());
}

TEST(QvUpdateSignatureTest, TheTrailerIsAStandardEd25519SignatureThenTheMarker) {
    const std::string strKey = KeyText(kRfcPublicKey);
    EXPECT_EQ(strKey, "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=");
    std::size_t nContentLen = 99;
    EXPECT_EQ(qv::CheckSignedFile(kRfcSignature + "QVTSIG01", strKey, nContentLen),
              QvSignatureCheck::Good);
    EXPECT_EQ(nContentLen, 0u);
}

TEST(QvUpdateSignatureTest, SignedContentPassesOnlyWhole) {
    qv::QvPublicKey publicKey{};
    qv::QvSecretKey secretKey{};
    ASSERT_TRUE(qv::MakeKeyPair(publicKey, secretKey));
    qv::QvPublicKey otherPublic{};
    qv::QvSecretKey otherSecret{};
    ASSERT_TRUE(qv::MakeKeyPair(otherPublic, otherSecret));
    const std::string strKey = qv::EncodeKey(publicKey.data(), publicKey.size());
    const std::string content = std::string("#!/bin/sh\necho installer\n") + '\0' + "\xFF tail";
    const std::string file = qv::SignContent(content, secretKey);
    ASSERT_EQ(file.size(), content.size() + 72);
    EXPECT_EQ(file.substr(0, content.size()), content);
    EXPECT_EQ(file.substr(file.size() - 8), "QVTSIG01");

    const auto changed = [&](std::size_t at) {
        std::string copy = file;
        copy[at] = static_cast<char>(copy[at] ^ 0x01);
        return copy;
    };
    struct Case {
        const char* szWhat;
        std::string file;
        std::string key;
        QvSignatureCheck expected;
    } cases[] = {
        {"good", file, strKey, QvSignatureCheck::Good},
        {"first byte changed", changed(0), strKey, QvSignatureCheck::BadSignature},
        {"last content byte changed", changed(content.size() - 1), strKey,
         QvSignatureCheck::BadSignature},
        {"signature byte changed", changed(content.size() + 10), strKey,
         QvSignatureCheck::BadSignature},
        {"marker changed", changed(file.size() - 1), strKey, QvSignatureCheck::NoSignature},
        {"byte added in front", "x" + file, strKey, QvSignatureCheck::BadSignature},
        {"unsigned", content, strKey, QvSignatureCheck::NoSignature},
        {"marker only", "QVTSIG01", strKey, QvSignatureCheck::NoSignature},
        {"empty file", "", strKey, QvSignatureCheck::NoSignature},
        {"other key", file, qv::EncodeKey(otherPublic.data(), otherPublic.size()),
         QvSignatureCheck::BadSignature},
        {"empty key", file, "", QvSignatureCheck::BadKey},
        {"key cut short", file, strKey.substr(0, 43), QvSignatureCheck::BadKey},
        {"key with a blank", file, strKey + " ", QvSignatureCheck::BadKey},
        {"key not Base64", file, std::string(43, '*') + "=", QvSignatureCheck::BadKey},
        {"key of the secret key", file, qv::EncodeKey(secretKey.data(), secretKey.size()),
         QvSignatureCheck::BadKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        std::size_t nContentLen = 99;
        EXPECT_EQ(qv::CheckSignedFile(c.file, c.key, nContentLen), c.expected);
        EXPECT_EQ(nContentLen, c.expected == QvSignatureCheck::Good ? content.size() : 0u);
    }
}

TEST(QvUpdateSignatureTest, KeysDecodeFromTheirOwnTextOnly) {
    qv::QvPublicKey publicKey{};
    qv::QvSecretKey secretKey{};
    ASSERT_TRUE(qv::MakeKeyPair(publicKey, secretKey));
    const std::string strPublic = qv::EncodeKey(publicKey.data(), publicKey.size());
    const std::string strSecret = qv::EncodeKey(secretKey.data(), secretKey.size());
    EXPECT_EQ(strPublic.size(), 44u);
    EXPECT_EQ(strSecret.size(), 88u);
    qv::QvPublicKey publicBack{};
    qv::QvSecretKey secretBack{};
    EXPECT_TRUE(qv::DecodePublicKey(strPublic, publicBack));
    EXPECT_EQ(publicBack, publicKey);
    EXPECT_TRUE(qv::DecodeSecretKey(strSecret, secretBack));
    EXPECT_EQ(secretBack, secretKey);
    EXPECT_FALSE(qv::DecodePublicKey(strSecret, publicBack));
    EXPECT_FALSE(qv::DecodeSecretKey(strPublic, secretBack));
}

}  // namespace
