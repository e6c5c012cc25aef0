/*
 * Appends a manifest and an Ed25519ph signature to installer bytes and checks such files again.
 * Signing builds the file front to back and hashes what it has built. Checking starts at the end,
 * where the fixed-size trailer tells how long the manifest is, then hashes the file from its start
 * and parses the manifest last. Keys travel as Base64 text, and decoding one also starts
 * libsodium, so the check decodes the key before its first hash call.
 */
#include "update/QvUpdateSignature.h"

#include <sodium.h>

#include <vector>

#include "jsonstore/QvJsonText.h"

namespace qv {
namespace {

constexpr std::size_t kReadPiece = 1 << 16;

bool SodiumReady() {
    // Safe to call from several threads; 1 means an earlier call did the work.
    return ::sodium_init() >= 0;
}

template <std::size_t N>
bool DecodeKey(std::string_view text, std::array<unsigned char, N>& key) {
    // The length macro counts a closing NUL, hence the minus one: 32 key bytes give 45 - 1 = 44
    // characters, 64 give 89 - 1 = 88.
    if (!SodiumReady() ||
        text.size() != sodium_base64_ENCODED_LEN(N, sodium_base64_VARIANT_ORIGINAL) - 1)
        return false;
    std::size_t nDecoded = 0;
    const char* pEnd = nullptr;
    // The null argument means that no characters are skipped, so a blank or line break inside the
    // text stops the decoder and pEnd falls short of the end.
    const int rc = ::sodium_base642bin(key.data(), key.size(), text.data(), text.size(), nullptr,
                                       &nDecoded, &pEnd, sodium_base64_VARIANT_ORIGINAL);
    return rc == 0 && nDecoded == N && pEnd == text.data() + text.size();
}

std::string WriteManifest(const QvInstallerManifest& manifest) {
    Json::Value document(Json::objectValue);
    document["file"] = manifest.strFileName;
    document["product"] = manifest.strProduct;
    document["version"] = manifest.strVersion;
    return WriteCompactJson(document);
}

bool ReadManifest(std::string_view text, QvInstallerManifest& manifest) {
    Json::Value document;
    if (!ParseJson(text, document) || !document.isObject())
        return false;
    // Looking up a missing member yields a null value, which the isString test below turns down.
    const Json::Value& file = document["file"];
    const Json::Value& product = document["product"];
    const Json::Value& version = document["version"];
    if (!file.isString() || !product.isString() || !version.isString())
        return false;
    // Aggregate order is product, version, file name, unlike the order of the lookups above.
    manifest = {product.asString(), version.asString(), file.asString()};
    return true;
}

// Feeds bytes [0, nEnd) of the file to the prehash, one piece at a time.
bool HashRange(crypto_sign_state& state, std::uint64_t nEnd, const QvByteReader& read) {
    std::vector<unsigned char> piece(kReadPiece);
    // A range of 150000 bytes goes in as pieces of 65536, 65536 and 18928; an empty range reads
    // nothing and succeeds.
    for (std::uint64_t nAt = 0; nAt < nEnd;) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(kReadPiece, nEnd - nAt));
        if (!read(nAt, piece.data(), n))
            return false;
        ::crypto_sign_update(&state, piece.data(), n);
        nAt += n;
    }
    return true;
}

}  // namespace

std::string EncodeKey(const unsigned char* pKey, std::size_t nLen) {
    if (!SodiumReady())
        return {};
    std::string text(sodium_base64_ENCODED_LEN(nLen, sodium_base64_VARIANT_ORIGINAL), '\0');
    ::sodium_bin2base64(text.data(), text.size(), pKey, nLen, sodium_base64_VARIANT_ORIGINAL);
    // Drops the closing NUL that libsodium wrote into the buffer.
    text.resize(text.size() - 1);
    return text;
}

bool DecodePublicKey(std::string_view text, QvPublicKey& key) {
    return DecodeKey(text, key);
}

bool DecodeSecretKey(std::string_view text, QvSecretKey& key) {
    return DecodeKey(text, key);
}

bool MakeKeyPair(QvPublicKey& publicKey, QvSecretKey& secretKey) {
    return SodiumReady() && ::crypto_sign_keypair(publicKey.data(), secretKey.data()) == 0;
}

std::string SignContent(std::string_view content, const QvInstallerManifest& manifest,
                        const QvSecretKey& secretKey) {
    const std::string strManifest = WriteManifest(manifest);
    if (!SodiumReady() || strManifest.size() > kMaxManifestSize)
        return {};
    std::string file(content);
    file += strManifest;
    // The size is at most 4096 here, so the cast loses nothing; 300 (0x12C) is written as 00 00 01
    // 2C.
    const auto nLen = static_cast<std::uint32_t>(strManifest.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back(static_cast<char>((nLen >> shift) & 0xFF));
    // The hash covers content, manifest and length bytes, so a change to the manifest or its
    // length breaks the signature too.
    crypto_sign_state state;
    ::crypto_sign_init(&state);
    ::crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(file.data()), file.size());
    unsigned char signature[kSignatureSize];
    ::crypto_sign_final_create(&state, signature, nullptr, secretKey.data());
    file.append(reinterpret_cast<const char*>(signature), kSignatureSize);
    file.append(kSignatureMarker);
    return file;
}

bool HasSignatureMarker(std::string_view file) {
    const auto endsWith = [file](std::string_view marker) {
        return file.size() >= marker.size() && file.substr(file.size() - marker.size()) == marker;
    };
    return endsWith(kSignatureMarker) || endsWith(kOldSignatureMarker);
}

QvSignatureCheck CheckSignedFile(std::uint64_t nSize, const QvByteReader& read,
                                 std::string_view publicKeyText, QvSignedFile& signedFile) {
    signedFile = QvSignedFile();
    unsigned char trailer[kSignatureTrailerSize];
    // The size test comes first because the subtraction in the read would wrap for a file shorter
    // than the 76 trailer bytes.
    if (nSize < kSignatureTrailerSize ||
        !read(nSize - kSignatureTrailerSize, trailer, kSignatureTrailerSize) ||
        std::string_view(reinterpret_cast<const char*>(trailer) + kSignatureTrailerSize -
                             kSignatureMarker.size(),
                         kSignatureMarker.size()) != kSignatureMarker) {
        return QvSignatureCheck::NoSignature;
    }
    std::uint32_t nManifest = 0;
    for (std::size_t i = 0; i < kManifestLengthSize; ++i)
        nManifest = (nManifest << 8) | trailer[i];
    // The length bytes are signed as well: 1000 content and 80 manifest bytes make a file of 1156,
    // of which 1156 - 72 = 1084 are hashed.
    const std::uint64_t nSigned = nSize - kSignatureSize - kSignatureMarker.size();
    if (nManifest == 0 || nManifest > kMaxManifestSize || nManifest > nSize - kSignatureTrailerSize)
        return QvSignatureCheck::NoSignature;
    QvPublicKey key{};
    // Comes after the layout tests, so an unsigned file is NoSignature even with a bad key. A
    // libsodium that cannot start ends here as BadKey.
    if (!DecodePublicKey(publicKeyText, key))
        return QvSignatureCheck::BadKey;
    crypto_sign_state state;
    ::crypto_sign_init(&state);
    if (!HashRange(state, nSigned, read) ||
        ::crypto_sign_final_verify(&state, trailer + kManifestLengthSize, key.data()) != 0) {
        return QvSignatureCheck::BadSignature;
    }
    // For the file of 1156 bytes this gives 1156 - 76 - 80 = 1000.
    const std::uint64_t nContent = nSize - kSignatureTrailerSize - nManifest;
    std::string strManifest(nManifest, '\0');
    QvInstallerManifest manifest;
    if (!read(nContent, reinterpret_cast<unsigned char*>(strManifest.data()), nManifest) ||
        !ReadManifest(strManifest, manifest)) {
        // Signed, yet no manifest of ours: nothing it vouches for can be known.
        return QvSignatureCheck::NoSignature;
    }
    // Filled in last, so a result other than Good leaves signedFile empty.
    signedFile.manifest = std::move(manifest);
    signedFile.nContentLen = nContent;
    return QvSignatureCheck::Good;
}

QvSignatureCheck CheckSignedFile(std::string_view file, std::string_view publicKeyText,
                                 QvSignedFile& signedFile) {
    const QvByteReader read = [file](std::uint64_t nOffset, unsigned char* pBuffer,
                                     std::size_t nLen) {
        // Testing the offset first keeps the subtraction from wrapping.
        if (nOffset > file.size() || nLen > file.size() - nOffset)
            return false;
        file.copy(reinterpret_cast<char*>(pBuffer), nLen, static_cast<std::size_t>(nOffset));
        return true;
    };
    return CheckSignedFile(file.size(), read, publicKeyText, signedFile);
}

}  // namespace qv
