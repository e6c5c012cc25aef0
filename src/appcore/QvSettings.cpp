/*
 * Wraps the narrow key in the manager's string type and peeks for it, the user copy before the
 * config copy.
 */
#include "appcore/QvSettings.h"

#include <cstring>

#include "jsonstore/CQvJSONFileMng.h"

namespace qv::app {

bool ReadStringSetting(const CQvJSONFileMng& jsonEnv, const char* szKey, QvString& strValue) {
    return jsonEnv.PeekStringValue(QvString(szKey, static_cast<int>(std::strlen(szKey))),
                                   CQvJSONFileMng::kDocUserThenConfig, strValue);
}

}  // namespace qv::app
