// The update chain's steps after the version check in a build without the self-update: a
// package manager owns this copy, so a newer version is named and nothing is fetched or run.
#include "update/QvUpdateChain.h"

bool QvUpdateChain::IsReady(std::string&) const {
    // Only the version check is sent, and the settings it needs were read already.
    return true;
}

void QvUpdateChain::OnNewerVersion(int) {
    Log(u"An updated version exists: left to the package manager.");
    Show(QvString(kUpdatedByPackageManager), QvUpdateMessage::InformationOk);
}

void QvUpdateChain::OnLaterStep(QvUpdateRoute, int, int, const Json::Value&, const void*, int) {
    // No step follows the version check: only its own progress reports come here.
}
