/*
 * Checks that ModuleFolderOverride takes the folder from the environment: empty stays empty, an
 * absolute path is kept with its blank, and a relative one is put after the current folder, so
 * /tmp gives /tmp/rel/home.
 */
#include "platform/ModulePath.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "support/ScopedEnv.h"

namespace {

TEST(ModulePathTest, TheHomeOverrideIsAlwaysAnAbsolutePath) {
    char cwd[4096] = {};
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    struct Case {
        const char* value;
        std::string expected;
    };
    const Case cases[] = {
        {"", ""},
        {"/srv/qv home", "/srv/qv home"},
        {"rel/home", std::string(cwd) + "/rel/home"},
    };
    qvtest::ScopedEnv env;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        env.Set("QVTRAWLIX_HOME", c.value);
        EXPECT_EQ(qv::platform::ModuleFolderOverride(), c.expected);
    }
}

}  // namespace
