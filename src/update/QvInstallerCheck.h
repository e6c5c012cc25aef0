// Whether a downloaded installer may run: signed by the publisher, for this product, newer
// than this version, under the name it was published as. Both sides of the elevation ask.
#pragma once

#include <cstdint>
#include <string>

#include "update/QvUpdateSignature.h"

namespace qv {

// The product the manifest must name.
inline constexpr const char* kInstallerProduct = "QvTrawlix";

enum class QvInstallerVerdict { Good, BadSignature, OtherProduct, NotNewer, OtherName };

struct QvInstallerExpectation {
    std::string strPublisherKey;  // in its text form
    std::string strOwnVersion;    // only a newer version may run
    std::string strFileName;      // the plain name the file was saved under
};

// On Good, nContentLen is the length of the installer in front of its manifest. An old or
// unsigned file, another key, and a byte changed anywhere are all BadSignature; a replay of
// an older installer the publisher once signed is NotNewer.
QvInstallerVerdict CheckInstaller(std::uint64_t nSize, const QvByteReader& read,
                                  const QvInstallerExpectation& expected,
                                  std::uint64_t& nContentLen);

// A short reason for the log and the helper's message.
const char* DescribeVerdict(QvInstallerVerdict eVerdict);

}  // namespace qv
