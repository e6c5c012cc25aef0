// The publisher's Ed25519 signature appended to an installer with its manifest (product,
// version, file name), and the keys in their text form.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qv {

// A signed file: the content, the manifest (compact JSON), the manifest's length (4 bytes,
// most significant first), the 64-byte Ed25519ph signature (RFC 8032, SHA-512 prehash) of all
// the bytes before it, then the 8 marker bytes.
inline constexpr std::string_view kSignatureMarker = "QVTSIG02";
// The layout before, which signed the content alone and is refused as unsigned.
inline constexpr std::string_view kOldSignatureMarker = "QVTSIG01";
inline constexpr std::size_t kSignatureSize = 64;
inline constexpr std::size_t kManifestLengthSize = 4;
inline constexpr std::size_t kMaxManifestSize = 4096;
// Everything after the manifest.
inline constexpr std::size_t kSignatureTrailerSize =
    kManifestLengthSize + kSignatureSize + kSignatureMarker.size();

using QvPublicKey = std::array<unsigned char, 32>;
using QvSecretKey = std::array<unsigned char, 64>;

// What the signature vouches for besides the bytes.
struct QvInstallerManifest {
    std::string strProduct;
    std::string strVersion;
    std::string strFileName;
};

enum class QvSignatureCheck {
    Good,
    NoSignature,   // too short, no QVTSIG02 marker (an old QVTSIG01 file too), or no manifest
    BadKey,        // the publisher key is empty or not 32 bytes in standard Base64
    BadSignature,  // the signature does not fit the bytes and the key
};

// What a good signature covers.
struct QvSignedFile {
    QvInstallerManifest manifest;
    std::uint64_t nContentLen = 0;  // the installer itself, in front of the manifest
};

// Reads nLen bytes at nOffset of the file into pBuffer; false when they cannot all be read.
using QvByteReader =
    std::function<bool(std::uint64_t nOffset, unsigned char* pBuffer, std::size_t nLen)>;

// Standard Base64 with padding: 44 characters for a public key, 88 for a secret key. Decoding
// takes exactly that text (no blanks) and fails on anything else.
std::string EncodeKey(const unsigned char* pKey, std::size_t nLen);
bool DecodePublicKey(std::string_view text, QvPublicKey& key);
bool DecodeSecretKey(std::string_view text, QvSecretKey& key);

// A new key pair; false when libsodium cannot start.
bool MakeKeyPair(QvPublicKey& publicKey, QvSecretKey& secretKey);

// The content followed by the manifest and the signature trailer; empty when libsodium
// cannot start or the manifest would be too long.
std::string SignContent(std::string_view content, const QvInstallerManifest& manifest,
                        const QvSecretKey& secretKey);

// Checks a signed file of nSize bytes, read piece by piece, against the publisher key in its
// text form; memory stays small whatever the size. On Good, signedFile says what it vouches
// for. A file that cannot be read is BadSignature.
QvSignatureCheck CheckSignedFile(std::uint64_t nSize, const QvByteReader& read,
                                 std::string_view publicKeyText, QvSignedFile& signedFile);
// The same for a file in memory.
QvSignatureCheck CheckSignedFile(std::string_view file, std::string_view publicKeyText,
                                 QvSignedFile& signedFile);

// True when the bytes end in either marker (signed already, in this layout or the old one).
bool HasSignatureMarker(std::string_view file);

}  // namespace qv
