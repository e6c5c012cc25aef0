/*
 * Reads a text setting by key, where a value in the user document wins over one in the
 * configuration document.
 */
#include "app/QvSettings.h"

#include <json/value.h>

#include "jsonstore/CQvJSONFileMng.h"

namespace qv::app {
namespace {

const Json::Value* Lookup(const CQvJSONFileMng& jsonEnv, const char* szKey) {
    for (const Json::Value* pDoc : {&jsonEnv.GetUserDocument(), &jsonEnv.GetConfigDocument()}) {
        // jsoncpp's find accepts only an object or null, so a document with any other root is
        // passed over.
        if (!pDoc->isObject())
            continue;
        const Json::Value* pValue =
            pDoc->find(szKey, szKey + std::char_traits<char>::length(szKey));
        // A JSON null counts as unset and falls through to the next document. A value of another
        // type does not: a number in the user document hides a string in the configuration
        // document, and ReadStringSetting then returns false.
        if (pValue != nullptr && !pValue->isNull())
            return pValue;
    }
    return nullptr;
}

}  // namespace

bool ReadStringSetting(const CQvJSONFileMng& jsonEnv, const char* szKey, QvString& strValue) {
    const Json::Value* pValue = Lookup(jsonEnv, szKey);
    if (pValue == nullptr || !pValue->isString()) {
        strValue = QvString(u"");
        return false;
    }
    const std::string text = pValue->asString();
    strValue = QvString(text.c_str(), static_cast<int>(text.size()));
    return true;
}

}  // namespace qv::app
