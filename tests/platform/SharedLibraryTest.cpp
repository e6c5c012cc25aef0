/*
 * Checks the layers of loading a shared library at run time. LoadSharedLibrary and
 * BindLibraryFunction hand back an error text, LoadLibraryFunctions joins loading and binding and
 * reports a failure on standard error, and LoadLibraryOnce keeps the outcome for later calls. The
 * C library serves as the one that is present, and a made-up name as the one that is missing.
 */
#include "platform/SharedLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using qv::platform::BindLibraryFunction;
using qv::platform::LoadLibraryFunctions;
using qv::platform::LoadSharedLibrary;

constexpr const char* kMissingLibrary = "libqv-no-such-library.so.1";

TEST(SharedLibraryTest, ALibraryAndItsFunctionsAreFoundOrNamedInTheError) {
    std::string error;
    void* pLibrary = LoadSharedLibrary("libc.so.6", error);
    ASSERT_NE(pLibrary, nullptr) << error;
    decltype(&std::strlen) pfnLength = nullptr;
    ASSERT_TRUE(BindLibraryFunction(pLibrary, "strlen", pfnLength, error)) << error;
    EXPECT_EQ(pfnLength("four"), 4u);

    // Starts as a valid pointer to show that a failed bind sets it to null instead of leaving the
    // old value to be called.
    decltype(&std::strlen) pfnMissing = &std::strlen;
    EXPECT_FALSE(BindLibraryFunction(pLibrary, "qv_no_such_function", pfnMissing, error));
    EXPECT_EQ(pfnMissing, nullptr);
    EXPECT_NE(error.find("qv_no_such_function"), std::string::npos) << error;

    // Emptied so that the text checked next must come from the failed load.
    error.clear();
    EXPECT_EQ(LoadSharedLibrary(kMissingLibrary, error), nullptr);
    EXPECT_NE(error.find(kMissingLibrary), std::string::npos) << error;
}

// Standard error names the library, what cannot be done without it and the loader's reason;
// a library that serves says nothing.
TEST(SharedLibraryTest, ALibraryThatCannotServeIsReportedOnce) {
    struct Case {
        const char* szLibrary;
        bool bBinds;
        bool bLoaded;
        const char* szReported;  // the start of the report, null for none
    } cases[] = {
        {"libc.so.6", true, true, nullptr},
        {kMissingLibrary, true, false,
         "libqv-no-such-library.so.1 cannot be used, so nothing "
         "works: libqv-no-such-library.so.1: cannot open"},
        {"libc.so.6", false, false, "libc.so.6 cannot be used, so nothing works: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szLibrary + std::string(c.bBinds ? "" : ", refused"));
        int nBindCalls = 0;
        testing::internal::CaptureStderr();
        const bool bLoaded =
            LoadLibraryFunctions(c.szLibrary, "nothing works", [&](void* pLibrary, std::string&) {
                ++nBindCalls;
                return pLibrary != nullptr && c.bBinds;
            });
        const std::string strErr = testing::internal::GetCapturedStderr();
        EXPECT_EQ(bLoaded, c.bLoaded);
        // The binder runs once for a library that loaded, even if it then refuses, and not at all
        // for one that did not load.
        EXPECT_EQ(nBindCalls, std::strcmp(c.szLibrary, kMissingLibrary) == 0 ? 0 : 1);
        if (c.szReported == nullptr) {
            EXPECT_EQ(strErr, "");
        } else {
            // rfind with position 0 matches at the start only, so this asks whether the report
            // begins with the text; the loader's own wording may follow.
            EXPECT_EQ(strErr.rfind(c.szReported, 0), 0u) << strErr;
            EXPECT_EQ(strErr.back(), '\n');
        }
    }
}

struct LengthFunctions {
    decltype(&std::strlen) strlen = nullptr;
};
// Counts the binds over the whole process, since the outcome that LoadLibraryOnce keeps outlives a
// single call.
int g_nBinds = 0;

bool BindLength(void* pLibrary, LengthFunctions& functions, std::string& error) {
    ++g_nBinds;
    return BindLibraryFunction(pLibrary, "strlen", functions.strlen, error);
}

// A type of its own gives LoadLibraryOnce a separate instantiation, apart from the one for
// LengthFunctions.
struct MissingFunctions {};

// Accepts anything, so a null result below can come only from the library failing to load.
bool BindNothing(void*, MissingFunctions&, std::string&) {
    return true;
}

// The first call loads and binds; every later call, from any thread, only answers, and a
// library that cannot be used is reported the first time only.
TEST(SharedLibraryTest, ALibraryIsLoadedOnceForEveryCall) {
    using qv::platform::LoadLibraryOnce;
    for (int i = 0; i < 3; ++i) {
        const LengthFunctions* pFunctions =
            LoadLibraryOnce<LengthFunctions>("libc.so.6", "nothing works", &BindLength);
        ASSERT_NE(pFunctions, nullptr);
        EXPECT_EQ(pFunctions->strlen("four"), 4u);
    }
    EXPECT_EQ(g_nBinds, 1);

    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(LoadLibraryOnce<MissingFunctions>(kMissingLibrary, "nothing works", &BindNothing),
                  nullptr);
    }
    const std::string strErr = testing::internal::GetCapturedStderr();
    // A report ends with a newline, so one newline after three failing calls means one report.
    EXPECT_EQ(std::count(strErr.begin(), strErr.end(), '\n'), 1) << strErr;
    EXPECT_EQ(strErr.rfind(std::string(kMissingLibrary) + " cannot be used", 0), 0u) << strErr;
}

}  // namespace
