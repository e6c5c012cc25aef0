/*
 * Decides from a file's signed manifest whether an installer may run, and puts the answer into
 * words. CheckInstaller has CheckSignedFile fill in the manifest, then holds it against the
 * caller's expectation one field at a time and stops at the first mismatch, so the verdict names
 * the earliest failure. DescribeVerdict turns that verdict into text.
 */
#include "update/QvInstallerCheck.h"

#include "update/QvVersionCompare.h"

namespace qv {

QvInstallerVerdict CheckInstaller(std::uint64_t nSize, const QvByteReader& read,
                                  const QvInstallerExpectation& expected,
                                  std::uint64_t& nContentLen) {
    // Cleared first, so a verdict other than Good leaves the caller with a length of 0.
    nContentLen = 0;
    QvSignedFile signedFile;
    if (CheckSignedFile(nSize, read, expected.strPublisherKey, signedFile) !=
        QvSignatureCheck::Good) {
        return QvInstallerVerdict::BadSignature;
    }
    const QvInstallerManifest& manifest = signedFile.manifest;
    if (manifest.strProduct != kInstallerProduct)
        return QvInstallerVerdict::OtherProduct;
    // Both texts must pass IsVersionText before they are compared. A malformed version on either
    // side counts as NotNewer, and so does an equal one, for which the comparison gives 0.
    if (!IsVersionText(manifest.strVersion) || !IsVersionText(expected.strOwnVersion) ||
        CompareVersions(manifest.strVersion, expected.strOwnVersion) <= 0) {
        return QvInstallerVerdict::NotNewer;
    }
    if (manifest.strFileName != expected.strFileName)
        return QvInstallerVerdict::OtherName;
    nContentLen = signedFile.nContentLen;
    return QvInstallerVerdict::Good;
}

const char* DescribeVerdict(QvInstallerVerdict eVerdict) {
    switch (eVerdict) {
        case QvInstallerVerdict::Good:
            return "a good installer";
        case QvInstallerVerdict::BadSignature:
            return "no good signature of the publisher";
        case QvInstallerVerdict::OtherProduct:
            return "signed for another product";
        case QvInstallerVerdict::NotNewer:
            return "not newer than the version installed";
        case QvInstallerVerdict::OtherName:
            return "signed under another file name";
    }
    return "";
}

}  // namespace qv
