// The read-ahead window: room goes to the folders the walk needs first, and all the listings
// together stay bounded.
#include "search/QvReadWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kWindow = 64 * 1024;
// Keys a sixteenth of the key space apart: far enough apart to be told apart.
constexpr std::uint64_t kStep = std::uint64_t{1} << 60;

// Listings of about the same size, each at a key of its own.
class Listings {
public:
    qv::QvReadNode& Make(std::uint64_t nKey) {
        auto& node = *m_nodes.emplace_back(std::make_unique<qv::QvReadNode>());
        node.nKey = nKey;
        node.entries.reserve(64);
        return node;
    }
    std::size_t Each() const { return m_nodes.front()->MemoryBytes(); }

private:
    std::vector<std::unique_ptr<qv::QvReadNode>> m_nodes;
};

// Fills the window with listings at nKey until it has no room for it; how many it took.
int FillAt(qv::QvReadWindow& window, Listings& listings, std::uint64_t nKey) {
    int n = 0;
    while (window.HasRoomFor(nKey) && n < 100000) {
        window.Add(listings.Make(nKey));
        ++n;
    }
    return n;
}

TEST(QvReadWindowTest, ListingsFarAheadLeaveTheRoomToWhatTheWalkNeedsFirst) {
    qv::QvReadWindow window(kWindow);
    Listings listings;
    // Readers ran ahead into a part of the tree the walk needs last.
    const int nFar = FillAt(window, listings, 12 * kStep);
    EXPECT_GT(nFar, 0);
    EXPECT_GE(window.Bytes(), kWindow);
    EXPECT_LT(window.Bytes(), kWindow + listings.Each());
    EXPECT_FALSE(window.HasRoomFor(13 * kStep));
    // The folders before them in the walk's order still get a window of their own.
    EXPECT_TRUE(window.HasRoomFor(2 * kStep));
    const int nNear = FillAt(window, listings, 2 * kStep);
    EXPECT_EQ(nNear, nFar);
    EXPECT_FALSE(window.HasRoomFor(12 * kStep));
}

TEST(QvReadWindowTest, AllTheListingsTogetherStayBelowThreeWindows) {
    qv::QvReadWindow window(kWindow);
    Listings listings;
    // Each part of the tree came before all those listed already.
    for (std::uint64_t nPart = 15; nPart > 0; --nPart)
        FillAt(window, listings, nPart * kStep);
    EXPECT_GE(window.Bytes(), 3 * kWindow - listings.Each());
    EXPECT_LT(window.Bytes(), 3 * kWindow + listings.Each());
    EXPECT_FALSE(window.HasRoomFor(0));
}

TEST(QvReadWindowTest, WhatTheWalkTakesOutMakesRoomAgainAndCountsOnce) {
    qv::QvReadWindow window(kWindow);
    Listings listings;
    const int nFirst = FillAt(window, listings, 5 * kStep);
    EXPECT_FALSE(window.HasRoomFor(5 * kStep));
    std::vector<qv::QvReadNode*> added;
    for (int i = 0; i < nFirst; ++i)
        added.push_back(&listings.Make(5 * kStep));
    qv::QvReadWindow again(kWindow);
    for (qv::QvReadNode* pNode : added)
        again.Add(*pNode);
    for (qv::QvReadNode* pNode : added) {
        again.Remove(*pNode);
        again.Remove(*pNode);  // a node drained after the walk entered it
    }
    EXPECT_EQ(again.Bytes(), 0u);
    EXPECT_EQ(FillAt(again, listings, 5 * kStep), nFirst);
}

}  // namespace
