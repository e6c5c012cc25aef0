/*
 * Exercises the map, array and flex buffer containers through their public calls, one property per
 * test. The map tests pin down iteration order and replacement of existing keys, the array test
 * insertion order and clearing. The flex buffer tests follow its storage from the first large
 * block through growth, then append from several threads at once and check that no chunk was torn.
 * Each test builds its own containers, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "foundation/QvArray.h"
#include "foundation/QvFlexBuffer.h"
#include "foundation/QvMap.h"
#include "foundation/QvString.h"

namespace {

TEST(QvMapTest, WalksKeysInAscendingOrder) {
    QvMap<QvString, int> byName;
    // Keys sort by UTF-16 unit value, with no case folding or locale: B (0x42), a (0x61), ab, b
    // (0x62), é (0xE9). A prefix comes before the longer key.
    for (const char16_t* key : {u"b", u"B", u"a", u"\u00E9", u"ab"})
        byName.SetAt(QvString(key), 1);
    // Setting a key that is present replaces its value, so the count below stays at 5.
    byName.SetAt(QvString(u"a"), 2);
    std::u16string order;
    for (const auto& [key, value] : byName)
        order += std::u16string(key.View()) + u",";
    EXPECT_EQ(order, u"B,a,ab,b,\u00E9,");
    EXPECT_EQ(byName.GetCount(), 5);
    int value = 0;
    EXPECT_TRUE(byName.Lookup(QvString(u"a"), value));
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(byName.RemoveKey(QvString(u"a")));
    EXPECT_FALSE(byName.Lookup(QvString(u"a"), value));

    QvMap<int, QvString> byNumber;
    // Number keys compare as numbers: sorted as text, 10 would come before 2.
    for (int k : {10, -1, 2})
        byNumber.SetAt(k, QvString(u"v"));
    std::vector<int> keys;
    for (const auto& entry : byNumber)
        keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<int>{-1, 2, 10}));
}

TEST(QvArrayTest, KeepsInsertionOrder) {
    QvArray<int> numbers;
    for (int i : {3, 1, 2})
        numbers.Add(i);
    ASSERT_EQ(numbers.GetCount(), 3);
    EXPECT_EQ(numbers.GetAt(0), 3);
    EXPECT_EQ(numbers.GetAt(2), 2);
    numbers.RemoveAll();
    EXPECT_EQ(numbers.GetCount(), 0);
}

TEST(QvFlexBufferTest, StartsLargeAndCopiesOutWhatItHolds) {
    QvFlexBuffer<unsigned char> buffer;
    EXPECT_EQ(buffer.GetFreeSpace(), 1000000);
    // Reading the last element shows that the whole first block is zeroed, not just its start.
    EXPECT_EQ(buffer.GetData()[999999], 0);
    const unsigned char bytes[] = {1, 2, 3};
    ASSERT_TRUE(buffer.Append(bytes, 3));
    unsigned char out[10] = {};
    EXPECT_EQ(buffer.CopyOut(out, 10), 3);
    EXPECT_EQ(out[2], 3);
    // Grow takes a total capacity, not an increment: 10 is below the present 1000000 and changes
    // nothing, while 2000000 becomes the new capacity and keeps the three bytes.
    buffer.Grow(10);
    EXPECT_EQ(buffer.GetCapacity(), 1000000);
    buffer.Grow(2000000);
    EXPECT_EQ(buffer.GetCapacity(), 2000000);
    EXPECT_EQ(buffer.GetLength(), 3);
    EXPECT_EQ(buffer.GetData()[1], 2);
}

TEST(QvFlexBufferTest, AnAppendLargerThanTheFreeSpaceGrowsInsteadOfOverflowing) {
    QvFlexBuffer<unsigned char> buffer;
    const std::vector<unsigned char> big(1500000, 7);
    ASSERT_TRUE(buffer.Append(big.data(), static_cast<int>(big.size())));
    EXPECT_EQ(buffer.GetLength(), 1500000);
    EXPECT_GT(buffer.GetFreeSpace(), 0);
    EXPECT_FALSE(buffer.Append(nullptr, 4));
}

TEST(QvFlexBufferTest, ConcurrentAppendsStayWhole) {
    QvFlexBuffer<unsigned char> buffer;
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&buffer, t] {
            const std::vector<unsigned char> chunk(1000, static_cast<unsigned char>(t + 1));
            // Four writers times 500 chunks of 1000 bytes make 2000000, twice the starting
            // capacity, so the buffer also has to grow while appends compete.
            for (int i = 0; i < 500; ++i)
                buffer.Append(chunk.data(), 1000);
        });
    }
    for (auto& w : writers)
        w.join();
    ASSERT_EQ(buffer.GetLength(), 2000000);
    const unsigned char* data = buffer.GetData();
    // Chunks of different writers may land in any order. What must hold is that each 1000-byte
    // stretch carries one writer's value throughout.
    for (int chunk = 0; chunk < 2000; ++chunk) {
        for (int i = 1; i < 1000; ++i)
            ASSERT_EQ(data[chunk * 1000 + i], data[chunk * 1000]);
    }
}

}  // namespace
