// The settings of the version check and self-update, as read from "env.json".
#pragma once

#include <string>

#include "foundation/QvString.h"

class CQvJSONFileMng;

struct QvUpdateSettings {
    static constexpr int kDefaultAppPort = 7530;
    static constexpr int kDefaultFilePort = 8080;

    QvString strServerHost{u"127.0.0.1"};
    int nAppPort = kDefaultAppPort;
    int nFilePort = kDefaultFilePort;
    // The publisher's Ed25519 public key in standard Base64; checked when a file arrives.
    QvString strPublisherKey{u""};
    QvString strElevationProgram{u"pkexec"};

    // "http://host:port", without a trailing slash.
    QvString AppBaseUrl() const;
    QvString FileBaseUrl() const;
};

// Reads "updateserverhost", "updateappport", "updatefileport", "publisherkey" and
// "elevationprogram" (user copy first). A missing port or elevation program keeps its
// default. False, with the reason in error, when the host is missing or empty, a port is not
// a whole number from 1 to 65535, or a text setting is not a text.
bool LoadUpdateSettings(CQvJSONFileMng& env, QvUpdateSettings& settings, std::string& error);
