// The publisher's Ed25519 signature appended to an installer, and the keys in their text form.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

// A signed file is its content, the 64-byte detached signature of that content, then the
// 8 marker bytes.
inline constexpr std::string_view kSignatureMarker = "QVTSIG01";
inline constexpr std::size_t kSignatureSize = 64;
inline constexpr std::size_t kSignatureTrailerSize = kSignatureSize + kSignatureMarker.size();

using QvPublicKey = std::array<unsigned char, 32>;
using QvSecretKey = std::array<unsigned char, 64>;

enum class QvSignatureCheck {
    Good,
    NoSignature,   // shorter than the trailer, or the marker is missing
    BadKey,        // the publisher key is empty or not 32 bytes in standard Base64
    BadSignature,  // the signature does not fit the content and the key
};

// Standard Base64 with padding: 44 characters for a public key, 88 for a secret key. Decoding
// takes exactly that text (no blanks) and fails on anything else.
std::string EncodeKey(const unsigned char* pKey, std::size_t nLen);
bool DecodePublicKey(std::string_view text, QvPublicKey& key);
bool DecodeSecretKey(std::string_view text, QvSecretKey& key);

// A new key pair; false when libsodium cannot start.
bool MakeKeyPair(QvPublicKey& publicKey, QvSecretKey& secretKey);

// The content followed by its signature trailer; empty when libsodium cannot start.
std::string SignContent(std::string_view content, const QvSecretKey& secretKey);

// Checks a signed file against the publisher key in its text form; on Good, nContentLen is
// the length of the content in front of the trailer.
QvSignatureCheck CheckSignedFile(std::string_view file, std::string_view publicKeyText,
                                 std::size_t& nContentLen);

// True when the bytes end in the marker (already signed, or a signature was appended).
bool HasSignatureMarker(std::string_view file);

}  // namespace qv
