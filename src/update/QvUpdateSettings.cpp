/*
 * Loads the update settings from JSON documents and checks that an installation could start with
 * them. LoadUpdateSettings reads the server settings and calls LoadInstallSettings for the rest,
 * and the readers leave a default in place where a setting is missing. CheckInstallSettings later
 * tests the loaded values, using FindElevationProgram to resolve the program. Loading looks at
 * types and ranges, while the existence of programs is tested only in the later check.
 */
#include "update/QvUpdateSettings.h"

#include <climits>

#include "jsonstore/CQvJSONFileMng.h"
#include "platform/FileMode.h"
#include "update/QvInstalledCopy.h"
#include "update/QvUpdateSignature.h"

namespace {

QvString BaseUrl(const QvString& strHost, int nPort) {
    QvString strUrl;
    strUrl.Format(u"http://%s:%d", strHost, nPort);
    return strUrl;
}

// The setting as any other: the user copy first, then the config copy.
const Json::Value* Setting(CQvJSONFileMng& env, const char16_t* szKey) {
    return env.FindValue(QvString(szKey), CQvJSONFileMng::kDocUserThenConfig);
}

// A setting that decides what runs as root: from the installed copy's own document when there
// is one.
const Json::Value* TrustedSetting(CQvJSONFileMng& env, const Json::Value* pInstalledConfig,
                                  const char16_t* szKey) {
    // With an installed document, only that document counts: a key missing there yields null, and
    // the user copy is not consulted as a fallback. Without one, the ordinary lookup applies.
    if (pInstalledConfig == nullptr)
        return Setting(env, szKey);
    const std::string key = QvString(szKey).ToUtf8String();
    return pInstalledConfig->isObject()
               ? pInstalledConfig->find(key.data(), key.data() + key.size())
               : nullptr;
}

// A missing or null setting keeps the value; one of the wrong type is an error.
bool ReadText(const Json::Value* pValue, const char16_t* szKey, QvString& strValue,
              std::string& error) {
    if (pValue == nullptr || pValue->isNull())
        return true;
    // An empty text passes here; what it means is left to the caller, which replaces an empty
    // elevation program and rejects an empty host.
    if (!pValue->isString()) {
        error = "the setting \"" + QvString(szKey).ToUtf8String() + "\" is not a text";
        return false;
    }
    const std::string text = pValue->asString();
    strValue = QvString(text.c_str(), static_cast<int>(text.size()));
    return true;
}

bool ReadWholeNumber(const Json::Value* pValue, const char16_t* szKey, int nMax, const char* szWhat,
                     int& nValue, std::string& error) {
    if (pValue == nullptr || pValue->isNull())
        return true;
    // The isInt test must come before asInt, which throws for a number outside the int range such
    // as 3000000000. With nMax 65535, the values 1 and 65535 pass while 0, 65536, 80.5 and the
    // text "80" are errors.
    if (!pValue->isIntegral() || !pValue->isInt() || pValue->asInt() < 1 ||
        pValue->asInt() > nMax) {
        error = "the setting \"" + QvString(szKey).ToUtf8String() + "\" is not " + szWhat;
        return false;
    }
    nValue = pValue->asInt();
    return true;
}

bool ReadPort(CQvJSONFileMng& env, const char16_t* szKey, int& nPort, std::string& error) {
    return ReadWholeNumber(Setting(env, szKey), szKey, 65535, "a port number from 1 to 65535",
                           nPort, error);
}

}  // namespace

QvString QvUpdateSettings::AppBaseUrl() const {
    return BaseUrl(strServerHost, nAppPort);
}

QvString QvUpdateSettings::FileBaseUrl() const {
    return BaseUrl(strServerHost, nFilePort);
}

// Writes straight into settings, so on false it may already hold values read before the faulty
// one; LoadUpdateSettings therefore passes a local copy. The key and the elevation program use the
// trusted lookup, while the download limit may come from the user copy.
bool LoadInstallSettings(CQvJSONFileMng& env, const Json::Value* pInstalledConfig,
                         QvUpdateSettings& settings, std::string& error) {
    const auto trusted = [&](const char16_t* szKey) {
        return TrustedSetting(env, pInstalledConfig, szKey);
    };
    if (!ReadText(trusted(u"publisherkey"), u"publisherkey", settings.strPublisherKey, error) ||
        !ReadText(trusted(u"elevationprogram"), u"elevationprogram", settings.strElevationProgram,
                  error) ||
        !ReadWholeNumber(Setting(env, u"downloadlimitmb"), u"downloadlimitmb", INT_MAX,
                         "a whole number of at least 1", settings.nDownloadLimitMb, error)) {
        return false;
    }
    if (settings.strElevationProgram.IsEmpty())
        settings.strElevationProgram = QvString(u"pkexec");
    // The helper's path is built from the program's own folder and not read from a document, so no
    // setting can point it elsewhere.
    const std::string helper = qv::ProgramFolder() + "/qvtrawlix-install";
    settings.strInstallHelper = QvString(helper.c_str(), static_cast<int>(helper.size()));
    return true;
}

bool LoadUpdateSettings(CQvJSONFileMng& env, const Json::Value* pInstalledConfig,
                        QvUpdateSettings& settings, std::string& error) {
    // Everything is read into a local and copied out only at the end, so a failed load leaves the
    // caller's settings as they were. The host is emptied first, so that only a configured host
    // passes the test below.
    QvUpdateSettings loaded;
    loaded.strServerHost = QvString(u"");
    if (!ReadText(Setting(env, u"updateserverhost"), u"updateserverhost", loaded.strServerHost,
                  error) ||
        !ReadPort(env, u"updateappport", loaded.nAppPort, error) ||
        !ReadPort(env, u"updatefileport", loaded.nFilePort, error) ||
        !LoadInstallSettings(env, pInstalledConfig, loaded, error)) {
        return false;
    }
    if (loaded.strServerHost.IsEmpty()) {
        error = "the setting \"updateserverhost\" is missing or empty";
        return false;
    }
    settings = loaded;
    return true;
}

// Turns the setting into a full path, or an empty text when nothing executable is found. "pkexec"
// is tried as /usr/bin/pkexec and then /bin/pkexec, an absolute path is taken only as it stands,
// and "tools/pkexec" is refused. The PATH variable plays no part.
std::string FindElevationProgram(const QvString& strSetting) {
    const std::string setting = strSetting.ToUtf8String();
    if (setting.empty())
        return {};
    if (setting.front() == '/')
        return qv::platform::IsExecutableFile(setting.c_str()) ? setting : std::string();
    // A relative path would depend on the folder we run in.
    if (setting.find('/') != std::string::npos)
        return {};
    for (const char* szFolder : {"/usr/bin/", "/bin/"}) {
        const std::string path = szFolder + setting;
        if (qv::platform::IsExecutableFile(path.c_str()))
            return path;
    }
    return {};
}

bool CheckInstallSettings(const QvUpdateSettings& settings, std::string& error) {
    // The decoded key is thrown away: only whether it decodes matters here.
    qv::QvPublicKey key{};
    if (!qv::DecodePublicKey(settings.strPublisherKey.ToUtf8String(), key)) {
        error =
            "the setting \"publisherkey\" holds no public key (44 characters of standard "
            "Base64, as qvtrawlix-sign keygen prints it)";
        return false;
    }
    // The path found is not stored, so this result tells only about the moment of the check.
    if (FindElevationProgram(settings.strElevationProgram).empty()) {
        error = "the setting \"elevationprogram\" names no program (\"" +
                settings.strElevationProgram.ToUtf8String() +
                "\"; a name is looked for in /usr/bin and /bin)";
        return false;
    }
    const std::string helper = settings.strInstallHelper.ToUtf8String();
    if (!qv::platform::IsExecutableFile(helper.c_str())) {
        error = "the installer helper \"" + helper + "\" is missing";
        return false;
    }
    return true;
}
