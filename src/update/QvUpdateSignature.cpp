#include "update/QvUpdateSignature.h"

#include <sodium.h>

namespace qv {
namespace {

bool SodiumReady() {
    // Safe to call from several threads; 1 means an earlier call did the work.
    return ::sodium_init() >= 0;
}

template <std::size_t N>
bool DecodeKey(std::string_view text, std::array<unsigned char, N>& key) {
    if (!SodiumReady() ||
        text.size() != sodium_base64_ENCODED_LEN(N, sodium_base64_VARIANT_ORIGINAL) - 1)
        return false;
    std::size_t nDecoded = 0;
    const char* pEnd = nullptr;
    const int rc = ::sodium_base642bin(key.data(), key.size(), text.data(), text.size(), nullptr,
                                       &nDecoded, &pEnd, sodium_base64_VARIANT_ORIGINAL);
    return rc == 0 && nDecoded == N && pEnd == text.data() + text.size();
}

}  // namespace

std::string EncodeKey(const unsigned char* pKey, std::size_t nLen) {
    if (!SodiumReady())
        return {};
    std::string text(sodium_base64_ENCODED_LEN(nLen, sodium_base64_VARIANT_ORIGINAL), '\0');
    ::sodium_bin2base64(text.data(), text.size(), pKey, nLen, sodium_base64_VARIANT_ORIGINAL);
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

std::string SignContent(std::string_view content, const QvSecretKey& secretKey) {
    if (!SodiumReady())
        return {};
    unsigned char signature[kSignatureSize];
    ::crypto_sign_detached(signature, nullptr,
                           reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                           secretKey.data());
    std::string file(content);
    file.append(reinterpret_cast<const char*>(signature), kSignatureSize);
    file.append(kSignatureMarker);
    return file;
}

bool HasSignatureMarker(std::string_view file) {
    return file.size() >= kSignatureMarker.size() &&
           file.substr(file.size() - kSignatureMarker.size()) == kSignatureMarker;
}

QvSignatureCheck CheckSignedFile(std::string_view file, std::string_view publicKeyText,
                                 std::size_t& nContentLen) {
    nContentLen = 0;
    if (file.size() < kSignatureTrailerSize || !HasSignatureMarker(file))
        return QvSignatureCheck::NoSignature;
    QvPublicKey key{};
    if (!DecodePublicKey(publicKeyText, key))
        return QvSignatureCheck::BadKey;
    const std::size_t nContent = file.size() - kSignatureTrailerSize;
    const auto* pBytes = reinterpret_cast<const unsigned char*>(file.data());
    if (::crypto_sign_verify_detached(pBytes + nContent, pBytes, nContent, key.data()) != 0)
        return QvSignatureCheck::BadSignature;
    nContentLen = nContent;
    return QvSignatureCheck::Good;
}

}  // namespace qv
