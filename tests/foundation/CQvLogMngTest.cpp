/*
 * Tests the log manager by capturing stderr around calls to Trace. The constructor's flag switches
 * an instance on or off, so most tests make their own and do not depend on the environment; the
 * last one looks at the shared instance. Together they fix the line format, the limit of 1024
 * UTF-16 units for a message, and the silence of a disabled log.
 */
#include "foundation/CQvLogMng.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "foundation/QvString.h"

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
    // The raw string ends in a real line break, so the pattern also demands the newline that
    // closes the line.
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
    // The limit counts UTF-16 units, not bytes. Each é is one unit but two bytes in UTF-8, so the
    // line has 15 + 2048 + 1 = 2064 bytes.
    ASSERT_EQ(line.size(), prefix.size() + 1024 * 2 + 1);
    EXPECT_EQ(line.back(), '\n');
}

// The emoji takes two units. After 1023 letters its halves are units 1024 and 1025, so a plain cut
// would keep half a pair; the whole pair is dropped and 1023 units remain. After 1022 letters it
// ends exactly at 1024 and stays.
TEST(CQvLogMngTest, TheCutNeverPartsASurrogatePair) {
    const std::u16string face = u"\U0001F600";
    struct Case {
        const char* name;
        std::u16string message;
        std::u16string kept;
    } const cases[] = {
        {"pair across the cut", std::u16string(1023, u'a') + face + u"b",
         std::u16string(1023, u'a')},
        {"pair ending at the cut", std::u16string(1022, u'a') + face + u"b",
         std::u16string(1022, u'a') + face},
        {"pair just after the cut", std::u16string(1024, u'a') + face, std::u16string(1024, u'a')},
        {"pair that fits whole", std::u16string(1022, u'a') + face,
         std::u16string(1022, u'a') + face},
    };
    CQvLogMng log(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        log.Trace(u"%s", c.message.c_str());
        const std::string line = testing::internal::GetCapturedStderr();
        // Only the length of this prefix matters, as the real time varies. The assertion keeps
        // substr from being called with a start beyond the end, which would throw.
        const std::string prefix = "[00:00:00:000]:";
        ASSERT_GT(line.size(), prefix.size());
        EXPECT_EQ(line.substr(prefix.size()), QvString(c.kept).ToUtf8String() + "\n");
    }
}

TEST(CQvLogMngTest, TheSharedInstanceFollowsTheEnvironment) {
    const char* value = std::getenv("QVTRAWLIX_LOG");
    const bool expected = value != nullptr && std::string(value) == "1";
    EXPECT_EQ(CQvLogMng::GetInstance()->IsEnabled(), expected);
    EXPECT_EQ(CQvLogMng::GetInstance(), CQvLogMng::GetInstance());
}

}  // namespace
