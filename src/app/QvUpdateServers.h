// The two servers of the version check, registered with the HTTP client from the settings.
#pragma once

class CQvJSONFileMng;

namespace qv::app {

inline constexpr int kAppServerSession = 1;
inline constexpr int kFileServerSession = 3;
inline constexpr int kAppServerPort = 7530;
inline constexpr int kFileServerPort = 8080;

// Session 1, then session 3, at "http://host:port" with the host "updateserverhost" and the
// ports "appserverport" and "fileserverport" (7530 and 8080 when unset). Without a host
// nothing is registered; the first registration starts the client's threads.
void RegisterUpdateServers(const CQvJSONFileMng& jsonEnv);

}  // namespace qv::app
