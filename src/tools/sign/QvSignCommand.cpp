/*
 * Makes the publisher's key pair, signs an installer and verifies a signed one. RunSignCommand
 * reads the options, takes the first word as the verb and looks for a row of kVerbs whose name,
 * word count and use of --version all fit; that row's function does the work with a QvSignContext.
 * Results go through Print and failures through Fail, and what these return becomes the exit code.
 * Key texts and secret keys are wiped from their buffers once used.
 */
#include "tools/sign/QvSignCommand.h"

#include <sodium.h>

#include <cerrno>
#include <cstring>

#include "cmdline/QvOptionTable.h"
#include "platform/FileCreate.h"
#include "platform/FileReplace.h"
#include "platform/FolderOps.h"
#include "tools/common/QvToolFiles.h"
#include "update/QvInstallerCheck.h"
#include "update/QvUpdateSignature.h"
#include "update/QvVersionCompare.h"

namespace qv::tools {
namespace {

// Holds references, so the word list and the version must outlive it; RunSignCommand keeps both as
// locals until the verb has returned.
struct QvSignContext {
    const std::vector<std::string>& args;  // the words after the command
    const std::string& strVersion;         // --version, for sign
    int outFd;
    int errFd;
};

// The name the file is published under: what follows its last "/".
std::string PlainName(const std::string& strPath) {
    // "dist/setup.run" gives "setup.run". RunSign puts this name into the manifest, so the folder
    // the file was signed in does not show there.
    const std::size_t slash = strPath.rfind('/');
    return slash == std::string::npos ? strPath : strPath.substr(slash + 1);
}

int Fail(const QvSignContext& context, const std::string& strMessage, int nCode) {
    WriteText(context.errFd, "qvtrawlix-sign: " + strMessage + "\n");
    return nCode;
}

// A result that could not be written turns success into failure, so a script never sees exit code
// 0 with its output lost.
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
    // sodium_memzero is used because a plain memset of memory about to die may be optimized away.
    // As a destructor it also covers the early returns.
    ~QvSecretKeyHolder() { ::sodium_memzero(key.data(), key.size()); }

    QvSecretKey key{};
};

// The secret file is written first and the public one second. Each step that fails leaves before
// the next, and the public key is printed only when both files exist.
int RunKeygen(const QvSignContext& context) {
    const std::string& strKeyFile = context.args[0];
    const std::string strPubFile = strKeyFile + ".pub";
    QvPublicKey publicKey{};
    QvSecretKeyHolder secret;
    if (!MakeKeyPair(publicKey, secret.key))
        return Fail(context, "libsodium could not start", kSignExitFailed);
    const std::string strPublic = EncodeKey(publicKey.data(), publicKey.size());
    std::string strSecret = EncodeKey(secret.key.data(), secret.key.size()) + "\n";
    // The mode is given at creation, so there is no moment at which others could read the key. The
    // result is an errno value, 0 for success.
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
    // The outcome is kept in flags so that the key text is wiped before the first return, whether
    // or not it could be read or decoded.
    const bool bKeyRead = ReadWholeFile(strKeyFile, strKeyText);
    const bool bKeyGood = bKeyRead && DecodeSecretKey(TrimBlanks(strKeyText), secret.key);
    ::sodium_memzero(strKeyText.data(), strKeyText.size());
    if (!bKeyGood)
        return Fail(context, strKeyFile + " holds no secret key of keygen", kSignExitFailed);
    std::string content;
    if (!ReadWholeFile(strFile, content))
        return Fail(context, strFile + " cannot be read", kSignExitFailed);
    // Appending again would sign the old manifest and signature as if they were part of the
    // installer.
    if (HasSignatureMarker(content))
        return Fail(context, strFile + " is signed already", kSignExitFailed);
    const QvInstallerManifest manifest{kInstallerProduct, context.strVersion, PlainName(strFile)};
    const std::string signedFile = SignContent(content, manifest, secret.key);
    // SignContent reports failure as an empty string; without this test the installer would be
    // replaced by an empty file.
    if (signedFile.empty())
        return Fail(context, "libsodium could not start", kSignExitFailed);
    // The signed file takes the place of FILE under the same path; whoever needs the unsigned one
    // must copy it before.
    if (!qv::platform::WriteFileReplacing(strFile.c_str(), signedFile))
        return Fail(context, strFile + " could not be written", kSignExitFailed);
    return Print(context, "signed " + strFile + "\n");
}

int RunVerify(const QvSignContext& context) {
    const std::string& strKey = context.args[0];
    const std::string& strFile = context.args[1];
    // The word is first tried as the key itself and only then as a path, so a file whose name is a
    // valid key would not be opened. strKeyText ends up with the text that decoded, which is what
    // CheckSignedFile takes.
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
    QvSignedFile signedFile;
    // There is no default, so a compiler that warns about switches can point out a new result not
    // handled here. A bad signature leaves the switch for the last return.
    switch (CheckSignedFile(file, strKeyText, signedFile)) {
        case QvSignatureCheck::Good:
            // The manifest's fields come out of the file, so they pass through PrintableText
            // before they reach a terminal.
            return Print(context, strFile + ": good signature\n" +
                                      PrintableText("product " + signedFile.manifest.strProduct +
                                                    "\nversion " + signedFile.manifest.strVersion +
                                                    "\nfile " + signedFile.manifest.strFileName) +
                                      "\n");
        case QvSignatureCheck::NoSignature:
            return Fail(context, strFile + ": no signature", kSignExitFailed);
        // Exits as an undecodable key does above: the fault lies in the command line, not in the
        // file.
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
    bool bTakesVersion;
    int (*pfnRun)(const QvSignContext& context);
};

constexpr QvSignVerb kVerbs[] = {
    {"keygen", 1, false, &RunKeygen},
    {"sign", 2, true, &RunSign},
    {"verify", 2, false, &RunVerify},
};

struct QvSignOptions {
    std::string strVersion;
    bool bHelp = false;
};

// clang-format off
const cmdline::QvOption<QvSignOptions> kOptions[] = {
    {{"", "--version", "VERSION", "sign: the version the installer brings, as the manifest\n"
                                  "names it",
      {.szText = "numbers joined by dots, such as 1.0.0.2"}},
     [](QvSignOptions& o, std::string_view v, const cmdline::QvValueRule&) {
         // The value is stored before it is judged; that does no harm, since RunSignCommand uses
         // no option once reading them has failed.
         o.strVersion = std::string(v);
         return IsVersionText(o.strVersion);
     }},
    {{"-h", "--help", "", "this text"}, &cmdline::SetFlag<QvSignOptions, &QvSignOptions::bHelp>},
};
// clang-format on

}  // namespace

std::string SignUsageText() {
    return "usage: qvtrawlix-sign keygen KEYFILE\n"
           "       qvtrawlix-sign sign --version VERSION KEYFILE FILE\n"
           "       qvtrawlix-sign verify PUBKEY FILE\n"
           "\n"
           "  keygen   makes a key pair: the secret key in KEYFILE (readable by you only),\n"
           "           the public key in KEYFILE.pub; prints the public key, the value of\n"
           "           the setting \"publisherkey\". Existing files are never overwritten.\n"
           "  sign     appends to FILE a manifest (the product QvTrawlix, VERSION and the\n"
           "           name of FILE), the Ed25519 signature of both and the marker QVTSIG02\n"
           "  verify   checks the signature of FILE and prints its manifest; PUBKEY is the\n"
           "           key itself or a file holding it\n"
           "\n" +
           cmdline::OptionHelpText<QvSignOptions>(kOptions, 22) +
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
        return Print(QvSignContext{words, options.strVersion, outFd, errFd}, SignUsageText());
    // begin() + 1 is undefined on an empty vector, hence the choice. For "sign k f" the rest is k
    // and f.
    const std::vector<std::string> rest(words.empty() ? words.end() : words.begin() + 1,
                                        words.end());
    const QvSignContext context{rest, options.strVersion, outFd, errFd};
    for (const QvSignVerb& verb : kVerbs) {
        // A signature vouches for a version: sign takes one, the others none.
        const bool bVersionFits = options.strVersion.empty() != verb.bTakesVersion;
        // For sign with a version, empty() is false and bTakesVersion true, so they differ and it
        // fits; for keygen with a version both are false and it is refused. An empty version
        // counts as none.
        if (!words.empty() && words[0] == verb.szName && rest.size() == verb.nArgs && bVersionFits)
            return verb.pfnRun(context);
    }
    WriteText(errFd, "qvtrawlix-sign: wrong command line\n" + SignUsageText());
    return kSignExitUsage;
}

}  // namespace qv::tools
