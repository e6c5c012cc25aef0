// The settings of the version check and self-update, as read from "env.json".
#pragma once

#include <json/json.h>

#include <string>

#include "foundation/QvString.h"

class CQvJSONFileMng;

struct QvUpdateSettings {
    static constexpr int kDefaultAppPort = 7530;
    static constexpr int kDefaultFilePort = 8080;
    static constexpr int kDefaultDownloadLimitMb = 1024;

    QvString strServerHost{u"127.0.0.1"};
    int nAppPort = kDefaultAppPort;
    int nFilePort = kDefaultFilePort;
    // The publisher's Ed25519 public key in standard Base64.
    QvString strPublisherKey{u""};
    // A name looked up in /usr/bin and /bin, or a full path.
    QvString strElevationProgram{u"pkexec"};
    // The program the elevation program starts with the downloaded file: qvtrawlix-install
    // beside the program.
    QvString strInstallHelper{u""};
    // The largest installer the client accepts.
    int nDownloadLimitMb = kDefaultDownloadLimitMb;

    // "http://host:port", without a trailing slash.
    QvString AppBaseUrl() const;
    QvString FileBaseUrl() const;
};

// Reads "updateserverhost", "updateappport", "updatefileport", "publisherkey",
// "elevationprogram" and "downloadlimitmb" (user copy first). pInstalledConfig is the config
// document of an installed copy, null for one run from its build folder: "publisherkey" and
// "elevationprogram" then come from it alone, so that a user copy can neither turn the check
// off nor choose what runs behind the password prompt. A missing port, elevation program or
// limit keeps its default. False, with the reason in error, when the host is missing or
// empty, a port is not a whole number from 1 to 65535, the limit not a whole number of at
// least 1, or a text setting is not a text.
bool LoadUpdateSettings(CQvJSONFileMng& env, const Json::Value* pInstalledConfig,
                        QvUpdateSettings& settings, std::string& error);

// Only what installing needs: "publisherkey" and "elevationprogram" (from pInstalledConfig
// alone when it is given), "downloadlimitmb", and the helper's path.
bool LoadInstallSettings(CQvJSONFileMng& env, const Json::Value* pInstalledConfig,
                         QvUpdateSettings& settings, std::string& error);

// The elevation program's full path: a name is looked for in /usr/bin, then /bin, never
// through PATH; a full path is taken as it is. Empty when that is no program.
std::string FindElevationProgram(const QvString& strSetting);

// Whether the settings can install an update: the publisher key, the elevation program and
// the helper. False with the reason, so that nothing is fetched that could not be installed.
bool CheckInstallSettings(const QvUpdateSettings& settings, std::string& error);
