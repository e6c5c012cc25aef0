#include "update/QvUpdateSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "jsonstore/CQvJSONFileMng.h"

namespace {

// The defaults the build places beside the executables, read as the program reads them.
TEST(QvUpdateSettingsTest, ShippedDefaultsNameTheTwoServersOfTheHost) {
    ::unsetenv("QVTRAWLIX_HOME");
    CQvJSONFileMng env;
    ASSERT_TRUE(env.Load(QvString(u"env.json")));
    QvUpdateSettings settings;
    std::string error;
    ASSERT_TRUE(LoadUpdateSettings(env, settings, error)) << error;
    EXPECT_EQ(settings.AppBaseUrl(), QvString(u"http://127.0.0.1:7530"));
    EXPECT_EQ(settings.FileBaseUrl(), QvString(u"http://127.0.0.1:8080"));
    EXPECT_EQ(settings.strElevationProgram, QvString(u"pkexec"));
    EXPECT_EQ(settings.strPublisherKey, QvString(u""));
    EXPECT_EQ(settings.nDownloadLimitMb, 1024);
}

TEST(QvUpdateSettingsTest, TheUserCopyOverridesAndWrongValuesAreRefused) {
    struct Case {
        const char* szWhat;
        const char16_t* szKey;
        Json::Value value;
        bool bLoads;
        const char16_t* szAppUrl;  // when it loads
    } cases[] = {
        {"ports of the user copy", u"updateappport", Json::Value(17530), true,
         u"http://upd.example:17530"},
        {"null keeps the default", u"updateappport", Json::Value(), true,
         u"http://upd.example:7530"},
        {"port as a text", u"updateappport", Json::Value("7530"), false, nullptr},
        {"port 0", u"updateappport", Json::Value(0), false, nullptr},
        {"port too large", u"updatefileport", Json::Value(65536), false, nullptr},
        {"port with a fraction", u"updatefileport", Json::Value(80.5), false, nullptr},
        {"empty host", u"updateserverhost", Json::Value(""), false, nullptr},
        {"host as a number", u"updateserverhost", Json::Value(5), false, nullptr},
        {"key as a number", u"publisherkey", Json::Value(5), false, nullptr},
        {"empty elevation program", u"elevationprogram", Json::Value(""), true,
         u"http://upd.example:7530"},
        {"download limit", u"downloadlimitmb", Json::Value(16), true, u"http://upd.example:7530"},
        {"download limit 0", u"downloadlimitmb", Json::Value(0), false, nullptr},
        {"download limit as a text", u"downloadlimitmb", Json::Value("16"), false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        CQvJSONFileMng env;
        env.GetValueRef(QvString(u"updateserverhost"), CQvJSONFileMng::kDocConfig) = "upd.example";
        env.GetValueRef(QvString(u"updateappport"), CQvJSONFileMng::kDocConfig) = 7530;
        env.GetValueRef(QvString(c.szKey), CQvJSONFileMng::kDocUser) = c.value;
        QvUpdateSettings settings;
        settings.nAppPort = 1;
        std::string error;
        EXPECT_EQ(LoadUpdateSettings(env, settings, error), c.bLoads);
        if (c.bLoads) {
            EXPECT_EQ(settings.AppBaseUrl(), QvString(c.szAppUrl));
            EXPECT_EQ(settings.FileBaseUrl(), QvString(u"http://upd.example:8080"));
            EXPECT_EQ(settings.strElevationProgram, QvString(u"pkexec"));
            EXPECT_EQ(settings.nDownloadLimitMb,
                      c.value.isInt() && QvString(c.szKey) == QvString(u"downloadlimitmb")
                          ? c.value.asInt()
                          : 1024);
        } else {
            // The reason names the setting, and nothing half-read is kept.
            EXPECT_NE(error.find(QvString(c.szKey).ToUtf8String()), std::string::npos) << error;
            EXPECT_EQ(settings.nAppPort, 1);
        }
    }
}

}  // namespace
