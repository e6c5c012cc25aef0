/*
 * Checks that versions are ordered part by part as numbers, and that only digits joined by single
 * dots count as a version.
 */
#include "update/QvVersionCompare.h"

#include <gtest/gtest.h>

namespace {

TEST(QvVersionCompareTest, PartsCompareAsNumbers) {
    // Missing parts count as zero, so 1.2 equals 1.2.0.0. The twenty-digit parts exceed 64 bits,
    // so a built-in integer could not hold them.
    struct Case {
        const char* a;
        const char* b;
        int nOrder;
    } cases[] = {
        {"1.0.0.1", "1.0.0.1", 0}, {"1.0.0.0", "1.0.0.1", -1},
        {"1.0.0.2", "1.0.0.1", 1}, {"1.10", "1.9", 1},
        {"1.2", "1.2.0.0", 0},     {"1.2.0.1", "1.2", 1},
        {"01.002", "1.2", 0},      {"2", "10", -1},
        {"0.9.9.9", "1.0", -1},    {"99999999999999999999.0", "99999999999999999998.9", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const int nOrder = qv::CompareVersions(c.a, c.b);
        // Reduced to -1, 0 or 1, since only the sign matters.
        EXPECT_EQ((nOrder > 0) - (nOrder < 0), c.nOrder);
    }
}

TEST(QvVersionCompareTest, OnlyNumbersJoinedBySingleDotsAreVersions) {
    for (const char* szGood : {"1", "1.0.0.1", "0.10", "007"})
        EXPECT_TRUE(qv::IsVersionText(szGood)) << szGood;
    for (const char* szBad : {"", ".", "1.", ".1", "1..2", "1.2a", "v1", " 1", "-1"})
        EXPECT_FALSE(qv::IsVersionText(szBad)) << szBad;
}

}  // namespace
