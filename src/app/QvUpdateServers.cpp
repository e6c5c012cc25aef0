/*
 * Builds one base URL for each of two update servers from a shared host and separate ports, and
 * adds each to the HTTP client under its session number.
 */
#include "app/QvUpdateServers.h"

#include "app/QvSettings.h"
#include "http/QvHttpClient.h"

namespace qv::app {

void RegisterUpdateServers(const CQvJSONFileMng& jsonEnv) {
    QvString strHost;
    if (!ReadStringSetting(jsonEnv, "updateserverhost", strHost) || strHost.IsEmpty())
        return;
    const struct {
        int nSession;
        const char* szPortKey;
        int nDefaultPort;
    } servers[] = {
        {kAppServerSession, "appserverport", kAppServerPort},
        {kFileServerSession, "fileserverport", kFileServerPort},
    };
    for (const auto& server : servers) {
        QvString strUrl;
        strUrl.Format(u"http://%s:%d", strHost,
                      ReadIntSetting(jsonEnv, server.szPortKey, server.nDefaultPort, 1, 65535));
        QvHttpClient::GetInstance()->AddSession(server.nSession, strUrl);
    }
}

}  // namespace qv::app
