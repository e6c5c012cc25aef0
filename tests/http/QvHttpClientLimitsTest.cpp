// The client's bounds on replies and downloads, its stall limit, and callbacks that throw.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "http/CallbackCollector.h"
#include "http/QvHttpClient.h"
#include "http/RawLoopbackServer.h"
#include "http/SanitizerBuild.h"
#include "jsonstore/CQvJSONFileMng.h"
#include "support/ScopedEnv.h"

namespace {

using namespace std::chrono_literals;
using qvtest::CallbackCollector;
using qvtest::RawLoopbackServer;
using qvtest::RawReply;

// The tests compare these documents as whole strings, so a changed blank or key order fails them
// too. Here -995 stands for a body that could not be taken in, and -994 for a transfer that was
// still incomplete after its last attempt.
const std::u16string kTooLarge =
    u"{\"lang\":\"kr\", \"msg\":\"Response Data Error!\", \"msgcode\":\"-995\", "
    u"\"nextflag\":\"L\"}";
const std::u16string kNoResponse =
    u"{\"lang\":\"kr\", \"msg\":\"Response Data Error!\", \"msgcode\":\"-994\", "
    u"\"nextflag\":\"L\"}";

std::string WithLength(const std::string& strBody) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(strBody.size()) +
           "\r\nConnection: close\r\n\r\n" + strBody;
}

// The head gives neither a length nor chunked coding, so only a closed connection could end the
// body, and that never comes. The client has to stop on its own count; four of the 256 KiB pieces
// make one MiB.
RawReply Endless() {
    RawReply reply = RawReply::Bytes("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
    reply.end = RawReply::End::Endless;
    reply.strRepeat = std::string(256 * 1024, 'e');
    return reply;
}

// /big is one byte past a MiB, /exact a MiB, anything else endless.
RawReply ByPath(const std::string& strRequest) {
    constexpr std::size_t kMiB = 1 << 20;
    // The blank after the path is part of the match, so a longer path that merely starts with /big
    // falls through to the endless reply.
    if (strRequest.rfind("GET /big ", 0) == 0)
        return RawReply::Bytes(WithLength(std::string(kMiB + 1, 'b')));
    if (strRequest.rfind("GET /exact ", 0) == 0)
        return RawReply::Bytes(WithLength(std::string(kMiB, 'x')));
    return Endless();
}

QvString Q(const std::string& strUtf8) {
    return QvString(strUtf8.c_str(), -1);
}

QvArray<QvString> Paths(const char16_t* szPath) {
    QvArray<QvString> arr;
    arr.Add(QvString(szPath));
    return arr;
}

QvHttpFormData CommandForm() {
    QvHttpFormData form;
    QvMap<int, QvString> value;
    value.SetAt(0, QvString(u"appverchk"));
    form.SetAt(QvString(u"cmd"), value);
    return form;
}

class QvHttpClientLimitsTest : public ::testing::Test {
protected:
    // No session is registered here, since each test starts a server of its own and has to add
    // that server's URL before its first request.
    void SetUp() override {
        m_env.ClearProxies();
        m_pClient = std::make_unique<QvHttpClient>();
    }
    int Download(const char16_t* szPath, CallbackCollector& collector) {
        return m_pClient->GetFileDownload(1, Paths(szPath), QvString(u""), QvString(u""),
                                          &CallbackCollector::Callback, &collector);
    }

    qvtest::ScopedEnv m_env;
    std::unique_ptr<QvHttpClient> m_pClient;
};

TEST_F(QvHttpClientLimitsTest, ADownloadPastTheLimitEndsWithMinus995AtOnce) {
    RawLoopbackServer server(&ByPath);
    ASSERT_EQ(m_pClient->AddSession(1, Q(server.BaseUrl())), 1);
    // One megabyte means 1 << 20 = 1,048,576 bytes, and the bound is inclusive: /exact has just
    // that many and arrives, while /big with 1,048,577 fails.
    ASSERT_TRUE(m_pClient->SetDownloadLimitMb(1));
    struct Case {
        const char16_t* szPath;
        bool bArrives;
    } cases[] = {{u"big", false}, {u"endless", false}, {u"exact", true}};
    std::size_t nRequests = 0;
    for (const Case& c : cases) {
        // Copies the first three characters as the label, giving "big", "end" and "exa", so a path
        // in this table needs at least three characters, all of them ASCII.
        SCOPED_TRACE(std::string(c.szPath, c.szPath + 3));
        // The collector must know beforehand how to read the payload: a file arrives as bytes, an
        // error document as UTF-16 text.
        CallbackCollector collector(c.bArrives ? CallbackCollector::Data::Bytes
                                               : CallbackCollector::Data::Text);
        ASSERT_GE(Download(c.szPath, collector), 0);
        ASSERT_TRUE(collector.WaitFinals(1));
        if (c.bArrives) {
            EXPECT_EQ(collector.Finals()[0].strBytes, std::string(1 << 20, 'x'));
        } else {
            EXPECT_EQ(collector.Finals()[0].strText, kTooLarge);
        }
        // One more request per case, so the totals are 1, 2 and 3. A body over the limit is not
        // tried again, unlike a transfer that breaks off.
        EXPECT_EQ(server.Requests().size(), ++nRequests);
    }
}

TEST_F(QvHttpClientLimitsTest, AnEndlessFormReplyEndsWithMinus995AtOnce) {
    RawLoopbackServer server([](const std::string&) { return Endless(); });
    ASSERT_EQ(m_pClient->AddSession(1, Q(server.BaseUrl())), 1);
    CallbackCollector collector(CallbackCollector::Data::Text);
    ASSERT_EQ(m_pClient->PostFormRequest(1, QvString(u"appversion"), QvString(u""), CommandForm(),
                                         QvString(u""), &CallbackCollector::Callback, &collector),
              0);
    ASSERT_TRUE(collector.WaitFinals(1));
    EXPECT_EQ(collector.Finals()[0].strText, kTooLarge);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(QvHttpClientLimitsTest, TheDownloadLimitTakesWholeMegabytesFromOneUp) {
    EXPECT_EQ(m_pClient->GetLimits().nDownloadLimit, std::size_t{1024} << 20);
    EXPECT_EQ(m_pClient->GetLimits().stallLimit, 30s);
    EXPECT_FALSE(m_pClient->SetDownloadLimitMb(0));
    EXPECT_FALSE(m_pClient->SetDownloadLimitMb(-5));
    // The two refused values must leave the former limit in force: 1024 << 20, or 1,073,741,824
    // bytes.
    EXPECT_EQ(m_pClient->GetLimits().nDownloadLimit, std::size_t{1024} << 20);
    // The largest whole number of megabytes that fits: 2047 << 20 is 2,146,435,072, while 2048 <<
    // 20 would be 2,147,483,648, one more than INT_MAX. Larger settings are accepted but cut down
    // to INT_MAX.
    EXPECT_TRUE(m_pClient->SetDownloadLimitMb(2047));
    EXPECT_EQ(m_pClient->GetLimits().nDownloadLimit, std::size_t{2047} << 20);
    // The callback's int length can describe no more.
    EXPECT_TRUE(m_pClient->SetDownloadLimitMb(4096));
    EXPECT_EQ(m_pClient->GetLimits().nDownloadLimit, std::size_t{INT_MAX});
}

TEST(QvHttpClientSettingTest, TheShippedDownloadLimitIsTheClientsDefault) {
    qvtest::ScopedEnv env;
    // Cleared before the settings are loaded, so the result does not depend on a value left in the
    // environment of whoever runs the tests.
    env.Clear("QVTRAWLIX_HOME");
    CQvJSONFileMng settings;
    ASSERT_TRUE(settings.Load(u"env.json"));
    int nMb = 0;
    ASSERT_TRUE(
        settings.GetIntValue(QvString(u"downloadlimitmb"), CQvJSONFileMng::kDocConfig, nMb));
    // Ties the value in env.json to the constant compiled into the client, so neither can be
    // changed without the other.
    EXPECT_EQ(nMb, QvHttpLimits::kDefaultDownloadLimitMb);
}

TEST_F(QvHttpClientLimitsTest, TheStallLimitGivenToTheClientEndsItsTransfers) {
    RawLoopbackServer server([](const std::string&) {
        // Promises nine bytes, sends two and then goes quiet with the connection still open.
        // Neither a close nor a full body ends the transfer, so only the stall limit can.
        RawReply reply = RawReply::Bytes("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nMZ");
        reply.end = RawReply::End::Silent;
        return reply;
    });
    ASSERT_EQ(m_pClient->AddSession(1, Q(server.BaseUrl())), 1);
    // With the default of 30 s, three stalled attempts would take about 90 s and outlast the 60 s
    // wait below. At 400 ms they take a little over a second.
    m_pClient->SetStallLimit(400ms);
    CallbackCollector collector(CallbackCollector::Data::Text);
    ASSERT_GE(Download(u"Setup 1.0.exe", collector), 0);
    ASSERT_TRUE(collector.WaitFinals(1, 60s));
    EXPECT_EQ(collector.Finals()[0].strText, kNoResponse);
    // A stall counts as a failed attempt and the transfer is tried again, up to three requests in
    // all.
    EXPECT_EQ(server.Requests().size(), 3u);
}

// Throws from the first progress report, or from the final call, as it is told.
struct ThrowingReceiver {
    enum class When { Progress, Final } when;
    CallbackCollector collector{CallbackCollector::Data::Text};

    static void Callback(void* pUserData, int nReqType, int nDataType, const char16_t* szReqInfo,
                         int nReqInfoLen, int nProgress, const unsigned char* pSendData,
                         int nSendLen, const void* pRecvData, int nRecvLen) {
        auto* pSelf = static_cast<ThrowingReceiver*>(pUserData);
        if (nProgress == 1 && pSelf->when == When::Progress)
            throw std::bad_alloc();
        if (nProgress == 1)
            return;
        // The collector is in text mode, but for a file nRecvLen counts bytes: 5000 bytes read as
        // 5000 UTF-16 units would run to 10,000 bytes. A null payload avoids that overrun while
        // the event is still recorded.
        CallbackCollector::Callback(
            &pSelf->collector, nReqType, nDataType, szReqInfo, nReqInfoLen, nProgress, pSendData,
            nSendLen, nDataType == 3 && pSelf->when == When::Final ? nullptr : pRecvData, nRecvLen);
        // Thrown only after the event is recorded. Otherwise WaitFinals in the test would never
        // see this outcome.
        if (pSelf->when == When::Final)
            throw std::runtime_error("caller fault");
    }
};

TEST_F(QvHttpClientLimitsTest, ACallbackThatThrowsNeverEndsItsWorker) {
    RawLoopbackServer server([](const std::string&) { return WithLength(std::string(5000, 'p')); });
    ASSERT_EQ(m_pClient->AddSession(1, Q(server.BaseUrl())), 1);
    ThrowingReceiver atProgress{ThrowingReceiver::When::Progress};
    ThrowingReceiver atFinal{ThrowingReceiver::When::Final};
    for (ThrowingReceiver* pReceiver : {&atProgress, &atFinal}) {
        ASSERT_GE(m_pClient->GetFileDownload(1, Paths(u"f"), QvString(u""), QvString(u""),
                                             &ThrowingReceiver::Callback, pReceiver),
                  0);
        ASSERT_TRUE(pReceiver->collector.WaitFinals(1));
    }
    // The request whose progress report threw still gets exactly one outcome.
    EXPECT_EQ(atProgress.collector.Finals()[0].strText, kTooLarge);
    // Every worker still takes requests, and each item was freed.
    for (int i = 0; i < 8; ++i) {
        CallbackCollector collector(CallbackCollector::Data::Bytes);
        ASSERT_GE(Download(u"f", collector), 0);
        ASSERT_TRUE(collector.WaitFinals(1));
        EXPECT_EQ(collector.Finals()[0].strBytes, std::string(5000, 'p'));
    }
    // Counted again after the eight later downloads, so a second, late outcome for either of the
    // throwing requests has had time to show up.
    EXPECT_EQ(atProgress.collector.Finals().size(), 1u);
    EXPECT_EQ(atFinal.collector.Finals().size(), 1u);
}

// The first number in statm is the total program size in pages, so it is multiplied by the page
// size: 1000 pages of 4096 bytes give 4,096,000. If the file cannot be read, the result is 0.
std::size_t AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    std::size_t nPages = 0;
    statm >> nPages;
    return nPages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// In the child: an endless download with the default limit, and room for far less.
int DownloadEndlesslyWithLittleRoom() {
    RawLoopbackServer server([](const std::string&) { return Endless(); });
    QvHttpClient client;
    // Each step that fails has an exit code of its own, from 2 to 6, so the parent's failed
    // comparison tells which step it was. Zero means that the expected document came.
    if (client.AddSession(1, Q(server.BaseUrl())) != 1)
        return 2;
    // RLIMIT_AS covers the whole address space, so the room is added to what is already in use
    // once the server and client exist. 256 MiB is far below the default limit of 1024 MiB, so
    // memory runs out before the size check can end the download.
    const rlimit room{AddressSpaceInUse() + (std::size_t{256} << 20),
                      AddressSpaceInUse() + (std::size_t{256} << 20)};
    if (::setrlimit(RLIMIT_AS, &room) != 0)
        return 3;
    CallbackCollector collector(CallbackCollector::Data::Text);
    if (client.GetFileDownload(1, Paths(u"endless"), QvString(u""), QvString(u""),
                               &CallbackCollector::Callback, &collector) < 0)
        return 4;
    if (!collector.WaitFinals(1, 60s))
        return 5;
    return collector.Finals()[0].strText == kTooLarge ? 0 : 6;
}

TEST(QvHttpClientMemoryTest, MemoryRunningOutEndsTheRequestWithMinus995) {
    if (qvtest::kSanitizerBuild)
        GTEST_SKIP() << "a sanitizer needs far more address space than any limit leaves";
    qvtest::ScopedEnv env;
    env.ClearProxies();
    // The limit must bind a process of its own, or the remaining tests would have to run inside it
    // as well.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // _exit ends the child without returning into the test runner and without running exit
    // handlers or flushing output buffers copied from the parent.
    if (pid == 0)
        ::_exit(DownloadEndlesslyWithLittleRoom());
    int nStatus = 0;
    ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
    // An allocation failure that escaped from a thread would end the child by a signal through
    // std::terminate, so a normal exit is checked before its code is read.
    ASSERT_TRUE(WIFEXITED(nStatus)) << "the child died of signal " << WTERMSIG(nStatus);
    EXPECT_EQ(WEXITSTATUS(nStatus), 0);
}

}  // namespace
