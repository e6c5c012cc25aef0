#include "update/QvUpdateSettings.h"

#include <climits>

#include "jsonstore/CQvJSONFileMng.h"

namespace {

QvString BaseUrl(const QvString& strHost, int nPort) {
    QvString strUrl;
    strUrl.Format(u"http://%s:%d", strHost, nPort);
    return strUrl;
}

// A missing or null setting keeps the value; one of the wrong type is an error.
bool ReadText(CQvJSONFileMng& env, const char16_t* szKey, QvString& strValue, std::string& error) {
    const Json::Value* pValue = env.FindValue(QvString(szKey), CQvJSONFileMng::kDocUserThenConfig);
    if (pValue == nullptr || pValue->isNull())
        return true;
    if (!pValue->isString()) {
        error = "the setting \"" + QvString(szKey).ToUtf8String() + "\" is not a text";
        return false;
    }
    const std::string text = pValue->asString();
    strValue = QvString(text.c_str(), static_cast<int>(text.size()));
    return true;
}

bool ReadWholeNumber(CQvJSONFileMng& env, const char16_t* szKey, int nMax, const char* szWhat,
                     int& nValue, std::string& error) {
    const Json::Value* pValue = env.FindValue(QvString(szKey), CQvJSONFileMng::kDocUserThenConfig);
    if (pValue == nullptr || pValue->isNull())
        return true;
    if (!pValue->isIntegral() || !pValue->isInt() || pValue->asInt() < 1 ||
        pValue->asInt() > nMax) {
        error = "the setting \"" + QvString(szKey).ToUtf8String() + "\" is not " + szWhat;
        return false;
    }
    nValue = pValue->asInt();
    return true;
}

bool ReadPort(CQvJSONFileMng& env, const char16_t* szKey, int& nPort, std::string& error) {
    return ReadWholeNumber(env, szKey, 65535, "a port number from 1 to 65535", nPort, error);
}

}  // namespace

QvString QvUpdateSettings::AppBaseUrl() const {
    return BaseUrl(strServerHost, nAppPort);
}

QvString QvUpdateSettings::FileBaseUrl() const {
    return BaseUrl(strServerHost, nFilePort);
}

bool LoadUpdateSettings(CQvJSONFileMng& env, QvUpdateSettings& settings, std::string& error) {
    QvUpdateSettings loaded;
    loaded.strServerHost = QvString(u"");
    if (!ReadText(env, u"updateserverhost", loaded.strServerHost, error) ||
        !ReadPort(env, u"updateappport", loaded.nAppPort, error) ||
        !ReadPort(env, u"updatefileport", loaded.nFilePort, error) ||
        !ReadText(env, u"publisherkey", loaded.strPublisherKey, error) ||
        !ReadText(env, u"elevationprogram", loaded.strElevationProgram, error) ||
        !ReadWholeNumber(env, u"downloadlimitmb", INT_MAX, "a whole number of at least 1",
                         loaded.nDownloadLimitMb, error)) {
        return false;
    }
    if (loaded.strServerHost.IsEmpty()) {
        error = "the setting \"updateserverhost\" is missing or empty";
        return false;
    }
    if (loaded.strElevationProgram.IsEmpty())
        loaded.strElevationProgram = QvString(u"pkexec");
    settings = loaded;
    return true;
}
