#include "search/QvSearchThreadsSetting.h"

#include <json/value.h>

#include "jsonstore/CQvJSONFileMng.h"
#include "search/CQvFileMng.h"

namespace qv {

int ReadSearchThreadsSetting(const CQvJSONFileMng& env) {
    static constexpr char kKey[] = "searchthreads";
    for (const Json::Value* pDoc : {&env.GetUserDocument(), &env.GetConfigDocument()}) {
        if (!pDoc->isObject())
            continue;
        const Json::Value* pValue = pDoc->find(kKey, kKey + sizeof kKey - 1);
        if (pValue == nullptr || pValue->isNull())
            continue;
        if (pValue->isInt() && pValue->asInt() >= 1 && pValue->asInt() <= kMostSearchThreads)
            return pValue->asInt();
        break;  // a value that is no such number counts as none
    }
    return CQvFileMng::DefaultSearchThreads();
}

}  // namespace qv
