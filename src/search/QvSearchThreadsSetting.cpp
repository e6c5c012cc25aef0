/*
 * Takes the search's thread count from the user document, else the config document, else a default
 * capped by the processor count.
 */
#include "search/QvSearchThreadsSetting.h"

#include <json/value.h>

#include <algorithm>

#include "jsonstore/CQvJSONFileMng.h"
#include "platform/ProcessorCount.h"

namespace qv {

int DefaultSearchThreads() {
    constexpr int kMostByDefault = 8;
    return std::min(kMostByDefault, platform::AvailableProcessors());
}

int ReadSearchThreadsSetting(const CQvJSONFileMng& env) {
    const char* const kKey = kSearchThreadsKey;
    for (const Json::Value* pDoc : {&env.GetUserDocument(), &env.GetConfigDocument()}) {
        if (!pDoc->isObject())
            continue;
        // sizeof counts the closing zero byte too, so 14 - 1 gives the key's 13 characters.
        const Json::Value* pValue = pDoc->find(kKey, kKey + sizeof kSearchThreadsKey - 1);
        if (pValue == nullptr || pValue->isNull())
            continue;
        if (pValue->isInt() && pValue->asInt() >= 1 && pValue->asInt() <= kMostSearchThreads)
            return pValue->asInt();
        // A user value of 65 thus gives the default, without a look at the config document.
        break;  // a value that is no such number counts as none
    }
    return DefaultSearchThreads();
}

}  // namespace qv
