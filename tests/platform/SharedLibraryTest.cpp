#include "platform/SharedLibrary.h"

#include <gtest/gtest.h>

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

    decltype(&std::strlen) pfnMissing = &std::strlen;
    EXPECT_FALSE(BindLibraryFunction(pLibrary, "qv_no_such_function", pfnMissing, error));
    EXPECT_EQ(pfnMissing, nullptr);
    EXPECT_NE(error.find("qv_no_such_function"), std::string::npos) << error;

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
        EXPECT_EQ(nBindCalls, std::strcmp(c.szLibrary, kMissingLibrary) == 0 ? 0 : 1);
        if (c.szReported == nullptr) {
            EXPECT_EQ(strErr, "");
        } else {
            EXPECT_EQ(strErr.rfind(c.szReported, 0), 0u) << strErr;
            EXPECT_EQ(strErr.back(), '\n');
        }
    }
}

}  // namespace
