#include "tools/sign/QvSignCommand.h"

#include <sodium.h>

#include <cerrno>
#include <cstring>

#include "cmdline/QvOptionTable.h"
#include "platform/FileCreate.h"
#include "platform/FileReplace.h"
#include "platform/FolderOps.h"
#include "tools/common/QvToolFiles.h"
#include "update/QvUpdateSignature.h"

namespace qv::tools {
namespace {

struct QvSignContext {
    const std::vector<std::string>& args;  // the words after the command
    int outFd;
    int errFd;
};

int Fail(const QvSignContext& context, const std::string& strMessage, int nCode) {
    WriteText(context.errFd, "qvtrawlix-sign: " + strMessage + "\n");
    return nCode;
}

int Print(const QvSignContext& context, const std::string& strText) {
    if (!WriteText(context.outFd, strText))
        return Fail(context, "standard output could not be written", kSignExitFailed);
    return kSignExitOk;
}

// The secret key stays in memory no longer than it is needed.
class QvSecretKeyHolder {
public:
    QvSecretKeyHolder() = default;
    QvSecretKeyHolder(const QvSecretKeyHolder&) = delete;
    QvSecretKeyHolder& operator=(const QvSecretKeyHolder&) = delete;
    ~QvSecretKeyHolder() { ::sodium_memzero(key.data(), key.size()); }

    QvSecretKey key{};
};

int RunKeygen(const QvSignContext& context) {
    const std::string& strKeyFile = context.args[0];
    const std::string strPubFile = strKeyFile + ".pub";
    QvPublicKey publicKey{};
    QvSecretKeyHolder secret;
    if (!MakeKeyPair(publicKey, secret.key))
        return Fail(context, "libsodium could not start", kSignExitFailed);
    const std::string strPublic = EncodeKey(publicKey.data(), publicKey.size());
    std::string strSecret = EncodeKey(secret.key.data(), secret.key.size()) + "\n";
    const int rcSecret = qv::platform::CreateNewFile(strKeyFile.c_str(), strSecret, 0600);
    ::sodium_memzero(strSecret.data(), strSecret.size());
    if (rcSecret != 0) {
        return Fail(context,
                    strKeyFile + ": " + std::strerror(rcSecret) +
                        (rcSecret == EEXIST ? " (a key is never overwritten)" : ""),
                    kSignExitFailed);
    }
    const int rcPublic = qv::platform::CreateNewFile(strPubFile.c_str(), strPublic + "\n", 0644);
    if (rcPublic != 0) {
        // Half a pair is of no use; the secret key must not outlive its missing public half.
        qv::platform::RemoveFile(strKeyFile.c_str());
        return Fail(context, strPubFile + ": " + std::strerror(rcPublic), kSignExitFailed);
    }
    return Print(context, strPublic + "\n");
}

int RunSign(const QvSignContext& context) {
    const std::string& strKeyFile = context.args[0];
    const std::string& strFile = context.args[1];
    QvSecretKeyHolder secret;
    std::string strKeyText;
    const bool bKeyRead = ReadWholeFile(strKeyFile, strKeyText);
    const bool bKeyGood = bKeyRead && DecodeSecretKey(TrimBlanks(strKeyText), secret.key);
    ::sodium_memzero(strKeyText.data(), strKeyText.size());
    if (!bKeyGood)
        return Fail(context, strKeyFile + " holds no secret key of keygen", kSignExitFailed);
    std::string content;
    if (!ReadWholeFile(strFile, content))
        return Fail(context, strFile + " cannot be read", kSignExitFailed);
    if (HasSignatureMarker(content))
        return Fail(context, strFile + " is signed already", kSignExitFailed);
    const std::string signedFile = SignContent(content, secret.key);
    if (signedFile.empty())
        return Fail(context, "libsodium could not start", kSignExitFailed);
    if (!qv::platform::WriteFileReplacing(strFile.c_str(), signedFile))
        return Fail(context, strFile + " could not be written", kSignExitFailed);
    return Print(context, "signed " + strFile + "\n");
}

int RunVerify(const QvSignContext& context) {
    const std::string& strKey = context.args[0];
    const std::string& strFile = context.args[1];
    std::string strKeyText = strKey;
    QvPublicKey key{};
    if (!DecodePublicKey(strKeyText, key)) {
        std::string strRead;
        if (!ReadWholeFile(strKey, strRead) || !DecodePublicKey(TrimBlanks(strRead), key))
            return Fail(context, strKey + " is neither a public key nor a file holding one",
                        kSignExitUsage);
        strKeyText = TrimBlanks(strRead);
    }
    std::string file;
    if (!ReadWholeFile(strFile, file))
        return Fail(context, strFile + " cannot be read", kSignExitFailed);
    std::size_t nContentLen = 0;
    switch (CheckSignedFile(file, strKeyText, nContentLen)) {
        case QvSignatureCheck::Good:
            return Print(context, strFile + ": good signature\n");
        case QvSignatureCheck::NoSignature:
            return Fail(context, strFile + ": no signature", kSignExitFailed);
        case QvSignatureCheck::BadKey:
            return Fail(context, strKey + ": not a public key", kSignExitUsage);
        case QvSignatureCheck::BadSignature:
            break;
    }
    return Fail(context, strFile + ": the signature does not match this key and content",
                kSignExitFailed);
}

struct QvSignVerb {
    const char* szName;
    std::size_t nArgs;
    int (*pfnRun)(const QvSignContext& context);
};

constexpr QvSignVerb kVerbs[] = {
    {"keygen", 1, &RunKeygen},
    {"sign", 2, &RunSign},
    {"verify", 2, &RunVerify},
};

struct QvSignOptions {
    bool bHelp = false;
};

constexpr cmdline::QvOption<QvSignOptions> kOptions[] = {
    {{"-h", "--help", "", "this text"}, &cmdline::SetFlag<QvSignOptions, &QvSignOptions::bHelp>},
};

}  // namespace

std::string SignUsageText() {
    return "usage: qvtrawlix-sign keygen KEYFILE\n"
           "       qvtrawlix-sign sign KEYFILE FILE\n"
           "       qvtrawlix-sign verify PUBKEY FILE\n"
           "\n"
           "  keygen   makes a key pair: the secret key in KEYFILE (readable by you only),\n"
           "           the public key in KEYFILE.pub; prints the public key, the value of\n"
           "           the setting \"publisherkey\". Existing files are never overwritten.\n"
           "  sign     appends the Ed25519 signature of FILE and the marker QVTSIG01\n"
           "  verify   checks the signature of FILE; PUBKEY is the key itself or a file\n"
           "           holding it\n"
           "\n" +
           cmdline::OptionHelpText<QvSignOptions>(kOptions, 14) +
           "\n"
           "Exit status: 0 done or a good signature, 1 failed or a bad signature,\n"
           "2 wrong command line.\n";
}

std::vector<cmdline::QvOptionNames> SignOptionNames() {
    return cmdline::NamesOf<QvSignOptions>(kOptions);
}

int RunSignCommand(const std::vector<std::string>& args, int outFd, int errFd) {
    QvSignOptions options;
    std::vector<std::string> words;
    std::string error;
    if (!cmdline::ReadOptions<QvSignOptions>(args, kOptions, options, words, error)) {
        WriteText(errFd, "qvtrawlix-sign: " + error + "\n" + SignUsageText());
        return kSignExitUsage;
    }
    if (options.bHelp)
        return Print(QvSignContext{words, outFd, errFd}, SignUsageText());
    const std::vector<std::string> rest(words.empty() ? words.end() : words.begin() + 1,
                                        words.end());
    const QvSignContext context{rest, outFd, errFd};
    for (const QvSignVerb& verb : kVerbs) {
        if (!words.empty() && words[0] == verb.szName && rest.size() == verb.nArgs)
            return verb.pfnRun(context);
    }
    WriteText(errFd, "qvtrawlix-sign: wrong command line\n" + SignUsageText());
    return kSignExitUsage;
}

}  // namespace qv::tools
