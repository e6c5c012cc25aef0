/*
 * Checks how many threads a search gets: the built-in default against the processor count, the
 * value shipped in env.json, and the choice between the user's and the config copy of the
 * searchthreads setting. The last test fills a fresh settings object for each case, so no case
 * sees values left by an earlier one.
 */
#include "search/QvSearchThreadsSetting.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "jsonstore/CQvJSONFileMng.h"
#include "platform/ProcessorCount.h"
#include "search/CQvFileMng.h"
#include "support/ScopedEnv.h"

namespace {

TEST(QvSearchThreadsSettingTest, TheDefaultIsAtMostEightAndAtMostTheProcessorsAtHand) {
    EXPECT_EQ(qv::DefaultSearchThreads(), std::min(8, qv::platform::AvailableProcessors()));
}

TEST(QvSearchThreadsSettingTest, TheShippedSettingAsksForTheDefault) {
    qvtest::ScopedEnv env;
    // Cleared before the load, so that the result does not hang on a value the test run inherits.
    env.Clear("QVTRAWLIX_HOME");
    CQvJSONFileMng settings;
    ASSERT_TRUE(settings.Load(u"env.json"));
    // Starts at -1 so that the 0 expected below has to come from the file, not from an untouched
    // variable.
    int nShipped = -1;
    ASSERT_TRUE(
        settings.GetIntValue(QvString(u"searchthreads"), CQvJSONFileMng::kDocConfig, nShipped));
    EXPECT_EQ(nShipped, 0);
    EXPECT_EQ(qv::ReadSearchThreadsSetting(settings), qv::DefaultSearchThreads());
}

TEST(QvSearchThreadsSettingTest, TheUserCopyComesFirstAndOnlyWholeNumbersFromOneTo64Count) {
    const int nDefault = qv::DefaultSearchThreads();
    // A null user or config value stands for a copy without the key. A user value that is present
    // but unusable does not fall through to config: 65 beside a config of 5 gives the default, not
    // 5.
    struct Case {
        const char* what;
        Json::Value user;
        Json::Value config;
        int nExpected;
    } const cases[] = {
        {"the user's number", 3, 5, 3},
        {"the most", 64, Json::Value(), 64},
        {"one: the walk on the calling thread", 1, Json::Value(), 1},
        {"the config copy's, when the user has none", Json::Value(), 5, 5},
        {"zero asks for the default", 0, 5, nDefault},
        {"too many", 65, 5, nDefault},
        {"below one", -2, 5, nDefault},
        {"a text", "4", 5, nDefault},
        {"a fraction", 2.5, 5, nDefault},
        {"neither copy", Json::Value(), Json::Value(), nDefault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQvJSONFileMng settings;
        // Null is not written, so the key stays absent instead of being present with a null value.
        if (!c.user.isNull())
            settings.GetValueRef(QvString(u"searchthreads"), CQvJSONFileMng::kDocUser) = c.user;
        if (!c.config.isNull())
            settings.GetValueRef(QvString(u"searchthreads"), CQvJSONFileMng::kDocConfig) = c.config;
        EXPECT_EQ(qv::ReadSearchThreadsSetting(settings), c.nExpected);
    }
}

}  // namespace
