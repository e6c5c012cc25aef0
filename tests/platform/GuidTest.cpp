/*
 * Checks that two GUIDs made in a row differ and carry the version 4 and variant bits in bytes 6
 * and 8.
 */
#include "platform/Guid.h"

#include <gtest/gtest.h>

namespace {

TEST(GuidTest, IsARandomVersionFourGuid) {
    qv::platform::GuidBytes a{};
    qv::platform::GuidBytes b{};
    ASSERT_TRUE(qv::platform::CreateGuid(a));
    ASSERT_TRUE(qv::platform::CreateGuid(b));
    EXPECT_NE(a, b);
    for (const auto& bytes : {a, b}) {
        EXPECT_EQ(bytes[6] & 0xF0, 0x40);
        EXPECT_EQ(bytes[8] & 0xC0, 0x80);
    }
}

}  // namespace
