// The exchange against servers that misbehave: stalls, trickles, endless and oversized bodies.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "http/QvHttpExchange.h"
#include "http/RawLoopbackServer.h"
#include "support/ScopedEnv.h"

namespace {

using namespace std::chrono_literals;
using qvtest::RawLoopbackServer;
using qvtest::RawReply;

// Short enough to keep the suite fast, long enough for a loaded machine to send a byte in.
constexpr auto kStall = 400ms;

// Stops after the blank line, so a caller can append a body or send it later in pieces. The extra
// headers must be empty or end in a line break.
std::string Head(const std::string& strHeaders = "") {
    return "HTTP/1.1 200 OK\r\n" + strHeaders + "Connection: close\r\n\r\n";
}

std::string WithLength(const std::string& strBody) {
    return Head("Content-Length: " + std::to_string(strBody.size()) + "\r\n") + strBody;
}

// The head, then one byte after each pause.
RawReply Trickle(const std::string& strHead, const std::string& strBody,
                 std::chrono::milliseconds pause) {
    RawReply reply;
    reply.arrPieces.push_back({strHead, {}});
    // Each byte becomes a piece of its own with the same pause, so "hello" makes five pieces after
    // the head.
    for (const char c : strBody)
        reply.arrPieces.push_back({std::string(1, c), pause});
    return reply;
}

// The caller's head decides how the flood is framed. With no length given, only the close would
// end the body, so the reader needs a bound of its own.
RawReply Endless(const std::string& strHead) {
    RawReply reply;
    reply.arrPieces.push_back({strHead, {}});
    reply.end = RawReply::End::Endless;
    reply.strRepeat = std::string(64 * 1024, 'z');
    return reply;
}

RawReply EndlessChunks() {
    RawReply reply;
    reply.arrPieces.push_back({Head("Transfer-Encoding: chunked\r\n"), {}});
    reply.end = RawReply::End::Endless;
    // The chunk size is hexadecimal: 10000 is 65536 bytes and must match the data that follows. No
    // chunk of size 0 is ever sent, so the body has no proper end.
    reply.strRepeat = "10000\r\n" + std::string(0x10000, 'c') + "\r\n";
    return reply;
}

QvString Url(const std::string& strUrl) {
    return QvString(strUrl.c_str(), -1);
}

class QvHttpExchangeTransferTest : public ::testing::Test {
protected:
    void SetUp() override { m_env.ClearProxies(); }
    qvtest::ScopedEnv m_env;
};

// Each case waits for the stall limit three times, so each runs as a test of its own.
struct StallCase {
    // Also serves as the suffix of the test name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* szName;
    // A plain function pointer, so the lambdas in the table can't capture anything.
    RawReply (*reply)();
};

// Googletest finds this overload by the argument's type and prints the name; otherwise it would
// dump the raw bytes of the struct.
void PrintTo(const StallCase& c, std::ostream* pOut) {
    *pOut << c.szName;
}

class QvHttpExchangeStallTest : public QvHttpExchangeTransferTest,
                                public ::testing::WithParamInterface<StallCase> {};

TEST_P(QvHttpExchangeStallTest, NoByteForTheStallLimitIsAFailedAttempt) {
    // GetParam is static, so the lambda can call it without a capture. The reply is built afresh
    // for every attempt.
    RawLoopbackServer server([](const std::string&) { return GetParam().reply(); });
    QvHttpExchange exchange(Url(server.BaseUrl() + "/f"), nullptr);
    exchange.SetStallLimit(kStall);
    EXPECT_EQ(exchange.Execute(u"GET", QvString(u"")), -994);
    // A stall counts as a failed attempt and is tried again, so a case lasts at least three
    // limits, about 1.2 seconds.
    EXPECT_EQ(server.Requests().size(), 3u);
}

// The cases stall at different points: before the head, in the middle of a body, and between
// bytes. In the trickle the gap is 800 ms against a limit of 400 ms, so data that would still
// arrive comes too late.
INSTANTIATE_TEST_SUITE_P(
    Stalls, QvHttpExchangeStallTest,
    ::testing::Values(
        StallCase{"NoResponseAtAll",
                  [] {
                      RawReply reply;
                      reply.end = RawReply::End::Silent;
                      return reply;
                  }},
        StallCase{"ABodyThatStopsHalfWay",
                  [] {
                      // Five of the ten promised bytes are sent. The length tells the client that
                      // more is due, so it has to wait instead of taking the body as finished.
                      RawReply reply = RawReply::Bytes(Head("Content-Length: 10\r\n") + "01234");
                      reply.end = RawReply::End::Silent;
                      return reply;
                  }},
        StallCase{"ATrickleSlowerThanTheLimit",
                  [] { return Trickle(Head("Content-Length: 6\r\n"), "abcdef", 2 * kStall); }}),
    [](const ::testing::TestParamInfo<StallCase>& param) { return param.param.szName; });

TEST_F(QvHttpExchangeTransferTest, ATrickleThatNeverPausesForTheLimitArrivesWhole) {
    // Far below one byte per second on average over a long limit, yet never a stall.
    RawLoopbackServer server([](const std::string&) {
        // The gap is 50 ms, an eighth of the limit, which leaves room for a slow machine.
        return Trickle(Head("Content-Length: 5\r\n"), "hello", kStall / 8);
    });
    QvHttpExchange exchange(Url(server.BaseUrl() + "/f"), nullptr);
    exchange.SetStallLimit(kStall);
    ASSERT_EQ(exchange.Execute(u"GET", QvString(u"")), 1);
    EXPECT_EQ(exchange.GetResponseText().View(), u"hello");
    // One request shows that the body arrived on the first attempt and not after a retry.
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(QvHttpExchangeTransferTest, ABodyPastItsBoundEndsAtOnceWithMinus995) {
    constexpr std::size_t kLimit = 256 * 1024;
    // The bound of 262144 bytes holds for text and files, with or without chunks, and for the body
    // of a redirect too. The repeated block is 65536 bytes, so four fill the bound exactly and the
    // next goes past it. The case with a stated length is over by a single byte.
    struct Case {
        const char* szName;
        QvHttpExchange::ReplyKind kind;
        RawReply reply;
    } cases[] = {
        {"endless text", QvHttpExchange::ReplyKind::Text, Endless(Head())},
        {"endless file", QvHttpExchange::ReplyKind::File, Endless(Head())},
        {"endless chunks", QvHttpExchange::ReplyKind::File, EndlessChunks()},
        {"a length past the bound", QvHttpExchange::ReplyKind::File,
         RawReply::Bytes(WithLength(std::string(kLimit + 1, 'a')))},
        {"a redirect with an endless body", QvHttpExchange::ReplyKind::File,
         Endless("HTTP/1.1 302 Found\r\nLocation: /f\r\nConnection: close\r\n\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        RawLoopbackServer server([&](const std::string&) { return c.reply; });
        QvHttpExchange exchange(Url(server.BaseUrl() + "/f"), nullptr);
        // The bound has to be set before Execute, as it acts while the body is being read.
        exchange.SetReply(c.kind, kLimit);
        EXPECT_EQ(exchange.Execute(u"GET", QvString(u"")), -995);
        // Unlike -994, this result isn't retried: a second fetch would meet the same oversized
        // body.
        EXPECT_EQ(server.Requests().size(), 1u);
        EXPECT_LE(exchange.GetBytesReceived(), kLimit);
    }
}

TEST_F(QvHttpExchangeTransferTest, ABodyOfExactlyItsBoundIsKept) {
    const std::string strBody(4096, 'q');
    RawLoopbackServer server([&](const std::string&) { return WithLength(strBody); });
    QvHttpExchange exchange(Url(server.BaseUrl() + "/f"), nullptr);
    // The bound is inclusive: 4096 bytes against a limit of 4096 succeed, while one byte more
    // would give -995.
    exchange.SetReply(QvHttpExchange::ReplyKind::File, strBody.size());
    ASSERT_EQ(exchange.Execute(u"GET", QvString(u"")), 1);
    EXPECT_EQ(exchange.GetBytesReceived(), strBody.size());
}

TEST_F(QvHttpExchangeTransferTest, AFileIsKeptAsBytesAndNeverDecoded) {
    // The explicit length keeps the zero byte in fourth place, where a plain literal would end
    // after three bytes. It must agree with the Content-Length of 8 below.
    const std::string strBody = std::string("MZ\x90\0text", 8);
    RawLoopbackServer server([&](const std::string&) {
        return Head("Content-Type: text/plain; charset=utf-8\r\nContent-Length: 8\r\n") + strBody;
    });
    QvHttpExchange exchange(Url(server.BaseUrl() + "/setup.exe"), nullptr);
    exchange.SetReply(QvHttpExchange::ReplyKind::File, 1024);
    ASSERT_EQ(exchange.Execute(u"GET", QvString(u"")), 1);
    // No text is produced even though the reply declares a text type and utf-8. The charset is
    // still read from the headers.
    EXPECT_TRUE(exchange.GetResponseText().IsEmpty());
    EXPECT_EQ(exchange.GetCharset().View(), u"utf-8");
    QvHttpByteBuffer bytes = exchange.TakeResponseBytes();
    ASSERT_EQ(bytes.Size(), strBody.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Size()), strBody);
    // Taking the bytes hands them over to the caller, so the exchange has none left to show.
    EXPECT_EQ(exchange.GetResponseBytes(), nullptr);
}

TEST_F(QvHttpExchangeTransferTest, RedirectsAreFollowedOnlyWhereTheyMayGo) {
    // A refused target counts as a failed attempt, so /old is fetched three times before -994.
    // With an empty Location there is nowhere to go, and the 302 itself becomes the successful
    // result.
    struct Case {
        const char* szName;
        std::string strLocation;
        int nResult;
        std::size_t nRequests;
    } cases[] = {
        {"a relative path with a blank", "/new place", 1, 2},
        {"another scheme", "ftp://127.0.0.1/file", -994, 3},
        {"no target at all", "", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        RawLoopbackServer server([&](const std::string& strRequest) {
            // Only the original path redirects. The trailing blank ends the path, so the follow-up
            // request falls through to the final page instead of looping.
            if (strRequest.rfind("GET /old ", 0) == 0) {
                return "HTTP/1.1 302 Found\r\nLocation: " + c.strLocation +
                       "\r\nContent-Length: 4\r\nConnection: close\r\n\r\nmove";
            }
            return WithLength("arrived");
        });
        QvHttpExchange exchange(Url(server.BaseUrl() + "/old"), nullptr);
        EXPECT_EQ(exchange.Execute(u"GET", QvString(u"")), c.nResult);
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), c.nRequests);
        if (c.nRequests == 2) {
            // The blank must be escaped, because a raw one would end the path early in the request
            // line.
            EXPECT_EQ(requests[1].rfind("GET /new%20place HTTP/1.1\r\n", 0), 0u);
            EXPECT_EQ(exchange.GetResponseText().View(), u"arrived");
        }
    }
}

}  // namespace
