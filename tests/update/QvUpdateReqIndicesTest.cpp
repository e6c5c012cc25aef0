#include "update/QvUpdateReqIndices.h"

#include <gtest/gtest.h>

#include <future>
#include <latch>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr bool kForm = false;
constexpr bool kFileGet = true;

TEST(QvUpdateReqIndicesTest, EachStepIsFoundByItsIndexOnceForItsFinalReply) {
    QvUpdateReqIndices indices;
    const int nChain = indices.BeginChain();
    const struct {
        QvUpdateStep eStep;
        int nReqIdx;
        bool bFileGet;
    } steps[] = {{QvUpdateStep::VersionCheck, 4, kForm},
                 {QvUpdateStep::SetupFileUrl, 5, kForm},
                 {QvUpdateStep::Download, 6, kFileGet}};
    for (const auto& step : steps) {
        ASSERT_TRUE(indices.BeginSubmit(step.eStep, nChain));
        indices.EndSubmit(step.eStep, nChain, step.nReqIdx);
    }
    EXPECT_EQ(indices.Route(6, kFileGet, false).eStep, QvUpdateStep::Download);
    // An index of a form POST never routes a file GET, and the other way round.
    EXPECT_EQ(indices.Route(6, kForm, true).eStep, QvUpdateStep::None);
    EXPECT_EQ(indices.Route(4, kFileGet, true).eStep, QvUpdateStep::None);
    for (const auto& step : steps) {
        const QvUpdateRoute route = indices.Route(step.nReqIdx, step.bFileGet, true);
        EXPECT_EQ(route.eStep, step.eStep);
        EXPECT_EQ(route.nChain, nChain);
        indices.ReplyDone();
        // A work item that carries another request later reports the same index.
        EXPECT_EQ(indices.Route(step.nReqIdx, step.bFileGet, true).eStep, QvUpdateStep::None);
    }
    EXPECT_TRUE(indices.WaitUntilIdle(0ms));
}

TEST(QvUpdateReqIndicesTest, AReplyAheadOfItsIndexWaitsForItAndFindsItsStep) {
    // The reply's thread and the submitting thread race as they do with a server that
    // answers at once; whichever comes first, the reply reaches its own step.
    for (int nRound = 0; nRound < 200; ++nRound) {
        SCOPED_TRACE(nRound);
        QvUpdateReqIndices indices;
        const int nChain = indices.BeginChain();
        ASSERT_TRUE(indices.BeginSubmit(QvUpdateStep::SetupFileUrl, nChain));
        std::latch submitted(1);
        auto reply = std::async(std::launch::async, [&] {
            submitted.count_down();
            return indices.Route(7, kForm, true).eStep;
        });
        submitted.wait();
        indices.EndSubmit(QvUpdateStep::SetupFileUrl, nChain, 7);
        ASSERT_EQ(reply.wait_for(10s), std::future_status::ready);
        EXPECT_EQ(reply.get(), QvUpdateStep::SetupFileUrl);
        EXPECT_FALSE(indices.WaitUntilIdle(0ms));
        indices.ReplyDone();
        EXPECT_TRUE(indices.WaitUntilIdle(0ms));
    }
}

TEST(QvUpdateReqIndicesTest, OnlyAReplyOfTheKindUnderWayWaits) {
    QvUpdateReqIndices indices;
    const int nChain = indices.BeginChain();
    // A download that waits for a free work item holds back no form reply.
    ASSERT_TRUE(indices.BeginSubmit(QvUpdateStep::Download, nChain));
    auto formReply = std::async(std::launch::async, [&] { return indices.Route(3, kForm, true); });
    ASSERT_EQ(formReply.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(formReply.get().eStep, QvUpdateStep::None);
    // A file GET with another index waits, then is ignored.
    auto otherGet =
        std::async(std::launch::async, [&] { return indices.Route(8, kFileGet, true); });
    indices.EndSubmit(QvUpdateStep::Download, nChain, 9);
    ASSERT_EQ(otherGet.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(otherGet.get().eStep, QvUpdateStep::None);
    EXPECT_EQ(indices.Route(9, kFileGet, false).eStep, QvUpdateStep::Download);
}

TEST(QvUpdateReqIndicesTest, ANewChainLeavesTheOldOnesRepliesAndStepsBehind) {
    QvUpdateReqIndices indices;
    const int nFirst = indices.BeginChain();
    ASSERT_TRUE(indices.BeginSubmit(QvUpdateStep::VersionCheck, nFirst));
    indices.EndSubmit(QvUpdateStep::VersionCheck, nFirst, 0);
    // The first chain's URL request is under way when the second click comes.
    ASSERT_TRUE(indices.BeginSubmit(QvUpdateStep::SetupFileUrl, nFirst));
    const int nSecond = indices.BeginChain();
    indices.EndSubmit(QvUpdateStep::SetupFileUrl, nFirst, 1);
    ASSERT_TRUE(indices.BeginSubmit(QvUpdateStep::VersionCheck, nSecond));
    indices.EndSubmit(QvUpdateStep::VersionCheck, nSecond, 2);

    EXPECT_EQ(indices.Route(0, kForm, true).eStep, QvUpdateStep::None);
    EXPECT_EQ(indices.Route(1, kForm, true).eStep, QvUpdateStep::None);
    const QvUpdateRoute route = indices.Route(2, kForm, true);
    EXPECT_EQ(route.eStep, QvUpdateStep::VersionCheck);
    EXPECT_EQ(route.nChain, nSecond);
    // A step the first chain would take after its user's answer is not sent.
    EXPECT_FALSE(indices.BeginSubmit(QvUpdateStep::SetupFileUrl, nFirst));
    for (int i = 0; i < 3; ++i)
        indices.ReplyDone();
    EXPECT_TRUE(indices.WaitUntilIdle(0ms));
}

TEST(QvUpdateReqIndicesTest, ASubmissionThatGotNoIndexExpectsNoReply) {
    QvUpdateReqIndices indices;
    const int nChain = indices.BeginChain();
    ASSERT_TRUE(indices.BeginSubmit(QvUpdateStep::VersionCheck, nChain));
    EXPECT_FALSE(indices.WaitUntilIdle(0ms));
    indices.EndSubmit(QvUpdateStep::VersionCheck, nChain, -1);
    EXPECT_TRUE(indices.WaitUntilIdle(0ms));
    EXPECT_EQ(indices.Route(-1, kForm, true).eStep, QvUpdateStep::None);
}

}  // namespace
