/*
 * Checks the growable byte buffer that takes its size limit with each add. The tests cover growth
 * up to that limit, failure to allocate, and the transfer of ownership by moving. A refused add or
 * a failed allocation is reported through the return value.
 */
#include "http/QvHttpByteBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "http/SanitizerBuild.h"

namespace {

// Builds the text from pointer and size, so the buffer needs no terminator.
std::string Content(const QvHttpByteBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Size());
}

TEST(QvHttpByteBufferTest, GrowsByDoublingUpToItsBoundAndNeverPastIt) {
    QvHttpByteBuffer buffer;
    ASSERT_TRUE(buffer.Reset(4));
    EXPECT_EQ(buffer.Capacity(), 4u);
    EXPECT_EQ(buffer.Add("abc", 3, 10), QvHttpByteBuffer::AddResult::Ok);
    // 3 and 5 bytes make 8, so doubling the capacity of 4 is enough.
    EXPECT_EQ(buffer.Add("defgh", 5, 10), QvHttpByteBuffer::AddResult::Ok);
    EXPECT_EQ(buffer.Capacity(), 8u);
    // 8 and 3 would make 11, over the limit of 10. The add is refused as a whole and no part of it
    // is stored.
    EXPECT_EQ(buffer.Add("ijk", 3, 10), QvHttpByteBuffer::AddResult::OverLimit);
    EXPECT_EQ(Content(buffer), "abcdefgh");
    // Doubling 8 would give 16, so the capacity stops at the limit of 10.
    EXPECT_EQ(buffer.Add("ij", 2, 10), QvHttpByteBuffer::AddResult::Ok);
    EXPECT_EQ(buffer.Capacity(), 10u);
    EXPECT_EQ(Content(buffer), "abcdefghij");
    // Adding nothing succeeds even when the buffer is full.
    EXPECT_EQ(buffer.Add("", 0, 10), QvHttpByteBuffer::AddResult::Ok);
    EXPECT_EQ(buffer.Add("k", 1, 10), QvHttpByteBuffer::AddResult::OverLimit);
    EXPECT_EQ(Content(buffer), "abcdefghij");
}

TEST(QvHttpByteBufferTest, AnAllocationThatCannotBeMadeIsReportedNotThrown) {
    if (qvtest::kSanitizerBuild)
        GTEST_SKIP() << "a sanitizer aborts on an allocation that cannot be made";
    QvHttpByteBuffer buffer;
    ASSERT_TRUE(buffer.Reset(8));
    ASSERT_EQ(buffer.Add("kept", 4, 64), QvHttpByteBuffer::AddResult::Ok);
    QvHttpByteBuffer huge;
    // Half the address range cannot be allocated. The failed reset leaves a null block with
    // capacity 0.
    EXPECT_FALSE(huge.Reset(~std::size_t{0} / 2));
    EXPECT_EQ(huge.Data(), nullptr);
    EXPECT_EQ(huge.Capacity(), 0u);
    EXPECT_EQ(Content(buffer), "kept");
}

TEST(QvHttpByteBufferTest, MovingHandsTheBlockOverWithoutACopy) {
    QvHttpByteBuffer buffer;
    ASSERT_TRUE(buffer.Reset(16));
    ASSERT_EQ(buffer.Add("payload", 7, 16), QvHttpByteBuffer::AddResult::Ok);
    const unsigned char* pBlock = buffer.Data();
    QvHttpByteBuffer taken = std::move(buffer);
    // The same address shows that the block itself changed owner. The source is left empty, so
    // only one object owns it.
    EXPECT_EQ(taken.Data(), pBlock);
    EXPECT_EQ(Content(taken), "payload");
    EXPECT_EQ(buffer.Data(), nullptr);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(buffer.Size(), 0u);
    taken = QvHttpByteBuffer();
    EXPECT_EQ(taken.Data(), nullptr);
}

}  // namespace
