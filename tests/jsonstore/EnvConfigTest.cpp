/*
 * Loads env.json through CQvJSONFileMng and checks the values it gives for a fixed set of keys in
 * the config document.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "jsonstore/CQvJSONFileMng.h"

namespace {

// The defaults the build places beside the executables, read as the program reads them.
TEST(EnvConfigTest, ShippedDefaultsAreSafe) {
    ::unsetenv("QVTRAWLIX_HOME");
    CQvJSONFileMng mng;
    // An ASSERT ends the test here, since the lookups below would say nothing about the defaults
    // without a loaded document.
    ASSERT_TRUE(mng.Load(u"env.json"));
    ASSERT_TRUE(mng.GetConfigDocument().isObject());
    struct Case {
        const char16_t* key;
        const char16_t* expected;
    } cases[] = {
        {u"updateserverhost", u"127.0.0.1"},
        {u"elevationprogram", u"pkexec"},
        {u"publisherkey", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QvString(c.key).ToUtf8String());
        QvString value;
        EXPECT_TRUE(mng.GetStringValue(c.key, CQvJSONFileMng::kDocConfig, value));
        EXPECT_EQ(value, QvString(c.expected));
    }
    for (const char16_t* key : {u"manualpageurl", u"blogpageurl", u"donationpageurl"}) {
        SCOPED_TRACE(QvString(key).ToUtf8String());
        QvString value;
        EXPECT_TRUE(mng.GetStringValue(key, CQvJSONFileMng::kDocConfig, value));
        // Find gives the position of the match, so 0 demands the prefix at the very start.
        EXPECT_EQ(value.Find(u"http://127.0.0.1/"), 0);
    }
}

}  // namespace
