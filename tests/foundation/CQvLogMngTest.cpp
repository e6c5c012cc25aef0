#include "foundation/CQvLogMng.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using testing::MatchesRegex;

TEST(CQvLogMngTest, SwitchedOffItWritesAndFormatsNothing) {
    CQvLogMng log(false);
    testing::internal::CaptureStderr();
    // Formatting this argument would read through a wild pointer.
    log.Trace(u"%s", reinterpret_cast<const char16_t*>(0x1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(CQvLogMngTest, LinesCarryAPaddedTimeStamp) {
    CQvLogMng log(true);
    testing::internal::CaptureStderr();
    log.Trace(u"Find:[File:%d, Directory:%d]", 3, 4);
    const std::string line = testing::internal::GetCapturedStderr();
    EXPECT_THAT(line,
                MatchesRegex(R"(\[[0-9]{2}:[0-9]{2}:[0-9]{2}:[0-9]{3}\]:Find:\[File:3, Directory:4\]
)"));
}

TEST(CQvLogMngTest, LongMessagesAreCutTo1024Units) {
    CQvLogMng log(true);
    const std::u16string message(2000, u'\u00E9');
    testing::internal::CaptureStderr();
    log.Trace(u"%s", message.c_str());
    const std::string line = testing::internal::GetCapturedStderr();
    const std::string prefix = "[00:00:00:000]:";
    ASSERT_EQ(line.size(), prefix.size() + 1024 * 2 + 1);
    EXPECT_EQ(line.back(), '\n');
}

TEST(CQvLogMngTest, TheSharedInstanceFollowsTheEnvironment) {
    const char* value = std::getenv("QVTRAWLIX_LOG");
    const bool expected = value != nullptr && std::string(value) == "1";
    EXPECT_EQ(CQvLogMng::GetInstance()->IsEnabled(), expected);
    EXPECT_EQ(CQvLogMng::GetInstance(), CQvLogMng::GetInstance());
}

}  // namespace
