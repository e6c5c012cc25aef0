/*
 * Checks how update settings are read, refused and judged fit for installing. Most tests fill the
 * config and user documents of a CQvJSONFileMng, run LoadUpdateSettings and look at the resulting
 * QvUpdateSettings; a user value goes before a config value, which goes before the built-in
 * default. The optional second argument of the load stands for an installed program's own document
 * and changes who decides the key and the elevation program. The last two tests cover what follows
 * a load: finding the elevation program on disk, and naming the setting that prevents an install.
 */
#include "update/QvUpdateSettings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "jsonstore/CQvJSONFileMng.h"
#include "support/ScopedEnv.h"
#include "support/TempTree.h"
#include "update/QvUpdateSignature.h"

namespace {

// The defaults the build places beside the executables, read as the program reads them.
TEST(QvUpdateSettingsTest, ShippedDefaultsNameTheTwoServersOfTheHost) {
    ::unsetenv("QVTRAWLIX_HOME");
    CQvJSONFileMng env;
    ASSERT_TRUE(env.Load(QvString(u"env.json")));
    QvUpdateSettings settings;
    std::string error;
    ASSERT_TRUE(LoadUpdateSettings(env, nullptr, settings, error)) << error;
    EXPECT_EQ(settings.AppBaseUrl(), QvString(u"http://127.0.0.1:7530"));
    EXPECT_EQ(settings.FileBaseUrl(), QvString(u"http://127.0.0.1:8080"));
    EXPECT_EQ(settings.strElevationProgram, QvString(u"pkexec"));
    EXPECT_EQ(settings.strPublisherKey, QvString(u""));
    EXPECT_EQ(settings.nDownloadLimitMb, 1024);
}

// Each row lays one user value over a config document that holds just the host and port 7530. A
// null user value counts as absent, so the port stays 7530, while a wrong type or a port outside 1
// to 65535 makes the whole load fail.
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
        // Built anew for each row, so a user value from an earlier row cannot leak into the next
        // one.
        CQvJSONFileMng env;
        env.GetValueRef(QvString(u"updateserverhost"), CQvJSONFileMng::kDocConfig) = "upd.example";
        env.GetValueRef(QvString(u"updateappport"), CQvJSONFileMng::kDocConfig) = 7530;
        env.GetValueRef(QvString(c.szKey), CQvJSONFileMng::kDocUser) = c.value;
        QvUpdateSettings settings;
        // A marker that no row would load: if it is still 1 after a refusal, the load did not
        // write the port before it failed.
        settings.nAppPort = 1;
        std::string error;
        EXPECT_EQ(LoadUpdateSettings(env, nullptr, settings, error), c.bLoads);
        if (c.bLoads) {
            EXPECT_EQ(settings.AppBaseUrl(), QvString(c.szAppUrl));
            // No row that loads sets the file port, so 8080 can only come from the default.
            EXPECT_EQ(settings.FileBaseUrl(), QvString(u"http://upd.example:8080"));
            // This holds for the row with the empty program too: an empty text falls back to the
            // default instead of being refused.
            EXPECT_EQ(settings.strElevationProgram, QvString(u"pkexec"));
            // Only the download limit row expects its own number, 16. The port row also carries an
            // integer, 17530, so the key has to be compared as well, and every other row expects
            // the default 1024.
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

// A user copy of an installed program must not turn the check off nor choose what runs
// behind the password prompt; the rest of the settings stay the user's.
TEST(QvUpdateSettingsTest, AnInstalledCopyTakesTheKeyAndTheElevationProgramFromItsOwnConfig) {
    CQvJSONFileMng env;
    env.GetValueRef(QvString(u"updateserverhost"), CQvJSONFileMng::kDocConfig) = "upd.example";
    for (const char16_t* szKey : {u"publisherkey", u"elevationprogram", u"updateappport"}) {
        const std::string key = QvString(szKey).ToUtf8String();
        // The user document gets a value for all three keys, so each assertion below can tell from
        // the text or number which document won.
        env.GetValueRef(QvString(szKey), CQvJSONFileMng::kDocUser) =
            key == "updateappport" ? Json::Value(17530) : Json::Value("user's " + key);
    }
    // Holds only the two protected keys; the port is left out to show that it still comes from the
    // user document.
    Json::Value installed(Json::objectValue);
    installed["publisherkey"] = "installed key";
    installed["elevationprogram"] = "installed elevation";

    QvUpdateSettings settings;
    std::string error;
    ASSERT_TRUE(LoadUpdateSettings(env, &installed, settings, error)) << error;
    EXPECT_EQ(settings.strPublisherKey, QvString(u"installed key"));
    EXPECT_EQ(settings.strElevationProgram, QvString(u"installed elevation"));
    EXPECT_EQ(settings.nAppPort, 17530);

    // Missing in the installed document: the default, never the user's.
    ASSERT_TRUE(LoadUpdateSettings(env, &Json::Value::nullSingleton(), settings, error)) << error;
    // The argument was a valid pointer to a JSON null, which still means "installed" but has no
    // members; only nullptr means a build folder. The settings object is reused, so this also
    // shows that the earlier "installed key" is overwritten.
    EXPECT_EQ(settings.strPublisherKey, QvString(u""));
    EXPECT_EQ(settings.strElevationProgram, QvString(u"pkexec"));

    // A copy run from its build folder keeps the user copy first.
    ASSERT_TRUE(LoadUpdateSettings(env, nullptr, settings, error)) << error;
    EXPECT_EQ(settings.strPublisherKey, QvString(u"user's publisherkey"));
    EXPECT_EQ(settings.strElevationProgram, QvString(u"user's elevationprogram"));
}

// PATH is the user's: a "pkexec" put first on it would ask for the password itself.
TEST(QvUpdateSettingsTest, TheElevationProgramIsFoundInTheSystemFoldersOnly) {
    // The tree holds a second "sh" and a name that exists nowhere else. Both are made executable,
    // so when one is not found the reason is its folder and not its mode.
    qvtest::TempTree tree;
    tree.AddFile("bin/sh", "#!/bin/sh\n");
    tree.AddFile("bin/qv-only-here", "#!/bin/sh\n");
    tree.AddFile("plain", "not a program\n");
    for (const char* szFile : {"bin/sh", "bin/qv-only-here"})
        ASSERT_EQ(::chmod(tree.Path(szFile).c_str(), 0755), 0);
    qvtest::ScopedEnv env;
    // With the tree first on PATH, a lookup that followed PATH would return the tree's own "sh"
    // and fail the check below.
    env.Set("PATH", tree.Path("bin") + ":/usr/bin:/bin");
    const std::string sh = FindElevationProgram(QvString(u"sh"));
    // Either folder is accepted, since systems differ in where they keep the shell.
    EXPECT_TRUE(sh == "/usr/bin/sh" || sh == "/bin/sh") << sh;
    // A bare name is looked up in the system folders, and an absolute path to an executable is
    // taken as it is. A relative path with a slash, a file without the execute bit and an empty
    // setting all give an empty result.
    struct Case {
        std::string setting;
        std::string expected;
    } cases[] = {
        {"qv-only-here", ""},
        {tree.Path("bin/qv-only-here"), tree.Path("bin/qv-only-here")},
        {"bin/qv-only-here", ""},
        {tree.Path("plain"), ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(FindElevationProgram(QvString(c.setting.c_str(), -1)), c.expected);
    }
}

// Said before anything is fetched: the shipped empty key among them.
TEST(QvUpdateSettingsTest, SettingsThatCannotInstallAreNamed) {
    // A fresh pair supplies a well-formed public key; the secret half is needed only for the call.
    qv::QvPublicKey publicKey{};
    qv::QvSecretKey secretKey{};
    ASSERT_TRUE(qv::MakeKeyPair(publicKey, secretKey));
    const std::string key = qv::EncodeKey(publicKey.data(), publicKey.size());
    QvUpdateSettings good;
    good.strPublisherKey = QvString(key.c_str(), -1);
    good.strElevationProgram = QvString(u"sh");
    good.strInstallHelper = QvString(u"/bin/sh");
    std::string error;
    // The untouched settings have to pass first, otherwise the failures below could not be put
    // down to the one member each row changes.
    EXPECT_TRUE(CheckInstallSettings(good, error)) << error;
    struct Case {
        const char* szWhat;
        // A pointer to member lets the same loop spoil a different field in each row.
        QvString QvUpdateSettings::*pMember;
        const char16_t* szValue;
        // Text the error must contain: the key of the setting, or for the helper its path.
        const char* szNamed;
    } cases[] = {
        {"the shipped empty key", &QvUpdateSettings::strPublisherKey, u"", "publisherkey"},
        {"a key cut short", &QvUpdateSettings::strPublisherKey, u"AAAA", "publisherkey"},
        {"no elevation program", &QvUpdateSettings::strElevationProgram, u"qv-no-such-program",
         "elevationprogram"},
        {"no helper", &QvUpdateSettings::strInstallHelper, u"/nonexistent/qvtrawlix-install",
         "/nonexistent/qvtrawlix-install"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // Copied from the good settings each time, so exactly one member is wrong per row.
        QvUpdateSettings settings = good;
        settings.*c.pMember = QvString(c.szValue);
        // Cleared so that a message left by the previous row cannot satisfy the search below.
        error.clear();
        EXPECT_FALSE(CheckInstallSettings(settings, error));
        EXPECT_NE(error.find(c.szNamed), std::string::npos) << error;
    }
}

}  // namespace
