// The settings of the version check and self-update, as read from "env.json".
#pragma once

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
    // The publisher's Ed25519 public key in standard Base64; checked when a file arrives.
    QvString strPublisherKey{u""};
    QvString strElevationProgram{u"pkexec"};
    // The largest installer the client accepts.
    int nDownloadLimitMb = kDefaultDownloadLimitMb;

    // "http://host:port", without a trailing slash.
    QvString AppBaseUrl() const;
    QvString FileBaseUrl() const;
};

// Reads "updateserverhost", "updateappport", "updatefileport", "publisherkey",
// "elevationprogram" and "downloadlimitmb" (user copy first). A missing port, elevation
// program or limit keeps its default. False, with the reason in error, when the host is
// missing or empty, a port is not a whole number from 1 to 65535, the limit not a whole
// number of at least 1, or a text setting is not a text.
bool LoadUpdateSettings(CQvJSONFileMng& env, QvUpdateSettings& settings, std::string& error);
