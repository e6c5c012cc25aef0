/*
 * Exercises how the HTTP client hands out numbered work items and how many requests it runs at
 * once, against a loopback server in the same process. The fixture serves two quick downloads and
 * a POST route that blocks in a gate, so a test can keep requests in flight and choose when they
 * finish. Submitting returns an item index at once or -1, while the outcome arrives later in a
 * collector on the test's stack. A test therefore waits for the final events before it reads them
 * or lets the collector go.
 */
#include "http/QvHttpClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "http/CallbackCollector.h"
#include "http/LoopbackHttpServer.h"
#include "support/ScopedEnv.h"

namespace {

using namespace std::chrono_literals;
using qvtest::CallbackCollector;
constexpr auto kLimit = 20s;

QvString Q(const std::string& strUtf8) {
    return QvString(strUtf8.c_str(), -1);
}

// Requests to /gate are held until the test hands out permits; arrivals are counted.
class Gate {
public:
    // The arrival is counted before the wait, so WaitArrived also sees requests that are still
    // held. If no permit comes within kLimit the call returns without taking one, which keeps a
    // failing test from blocking a server thread forever.
    void Pass() {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_nArrived;
        m_cv.notify_all();
        m_cv.wait_for(lock, kLimit, [&] { return m_nPermits > 0; });
        if (m_nPermits > 0)
            --m_nPermits;
    }
    void Permit(int n) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Permits add up and outlast the call, so they may be given before the requests they let
        // through have arrived.
        m_nPermits += n;
        m_cv.notify_all();
    }
    bool WaitArrived(int n) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, kLimit, [&] { return m_nArrived >= n; });
    }
    int Arrived() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nArrived;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_nArrived = 0;
    int m_nPermits = 0;
};

class QvHttpClientItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_env.ClearProxies();
        m_server.Server().Get("/len", [](const httplib::Request&, httplib::Response& res) {
            // Longer than the 20 bytes of /nolen on purpose: if a reused item kept old bytes, they
            // would show after the shorter body.
            res.set_content(std::string(50, 'L'), "application/octet-stream");
        });
        m_server.Server().Get("/nolen", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [](std::size_t, httplib::DataSink& sink) {
                                                 // The count must match the literal, which is 20
                                                 // characters long. Sent in chunks, the reply carries
                                                 // no Content-Length.
                                                 sink.write("twenty bytes, no len", 20);
                                                 sink.done();
                                                 return true;
                                             });
        });
        m_server.Server().Post("/gate", [this](const httplib::Request&, httplib::Response& res) {
            m_gate.Pass();
            res.set_content("passed", "text/plain");
        });
        m_server.Start();
        m_pClient = std::make_unique<QvHttpClient>();
        ASSERT_EQ(m_pClient->AddSession(1, Q(m_server.BaseUrl())), 1);
    }
    void TearDown() override {
        // Lets every held request finish before the client goes.
        m_gate.Permit(1000);
        m_pClient.reset();
    }

    int Download(const char16_t* szPath, CallbackCollector& collector) {
        QvArray<QvString> arr;
        arr.Add(QvString(szPath));
        return m_pClient->GetFileDownload(1, arr, QvString(u""), QvString(u""),
                                          &CallbackCollector::Callback, &collector);
    }
    int PostToGate(CallbackCollector& collector) {
        QvHttpFormData form;
        QvMap<int, QvString> value;
        value.SetAt(0, QvString(u"wait"));
        form.SetAt(QvString(u"cmd"), value);
        return m_pClient->PostFormRequest(1, QvString(u"gate"), QvString(u""), form, QvString(u""),
                                          &CallbackCollector::Callback, &collector);
    }

    qvtest::ScopedEnv m_env;
    // Members are destroyed in reverse order, so the server, whose handler calls into the gate,
    // goes before the gate does.
    Gate m_gate;
    qvtest::LoopbackHttpServer m_server;
    std::unique_ptr<QvHttpClient> m_pClient;
};

TEST_F(QvHttpClientItemsTest, IndicesGrowTo257BeforeTheLowestIdleOneIsReused) {
    CallbackCollector collector(CallbackCollector::Data::Bytes);
    ASSERT_EQ(Download(u"len", collector), 0);
    ASSERT_TRUE(collector.WaitFinals(1));
    // Item 0 is idle again, yet a new item is made while fewer than 257 exist.
    ASSERT_EQ(Download(u"len", collector), 1);
    // Runs from 2 to 256, which with the two downloads above makes 257 items. Nothing is waited
    // for here, because a new item is made whether or not older ones are idle.
    for (int i = 2; i < QvHttpClient::kMaxWorkItems; ++i)
        ASSERT_EQ(Download(u"len", collector), i);
    ASSERT_TRUE(collector.WaitFinals(257));
    EXPECT_EQ(m_pClient->GetWorkItemCount(), 257);

    CallbackCollector reused(CallbackCollector::Data::Bytes);
    // Asked for only after all 257 finals are in, so the lowest index is free and the expected
    // answer is exactly 0.
    ASSERT_EQ(Download(u"nolen", reused), 0);
    ASSERT_TRUE(reused.WaitFinals(1));
    EXPECT_NE(reused.Finals()[0].strReqInfo.find(u"{\"reqidx\":0,"), std::u16string::npos);
    // The reused exchange still remembers the 50 bytes of its last response; the payload is
    // this response's own bytes all the same.
    EXPECT_EQ(reused.Finals()[0].strBytes, "twenty bytes, no len");
    EXPECT_EQ(m_pClient->GetWorkItemCount(), 257);
}

TEST_F(QvHttpClientItemsTest, WithEveryItemBusyAPostGetsMinusOneAndADownloadWaits) {
    CallbackCollector collector(CallbackCollector::Data::Text);
    for (int i = 0; i < QvHttpClient::kMaxWorkItems; ++i)
        ASSERT_EQ(PostToGate(collector), i);
    // Only four posts run at a time. The other 253 wait inside the client, yet each of them
    // already holds its item, which is why the next post is refused.
    ASSERT_TRUE(m_gate.WaitArrived(4));
    EXPECT_EQ(PostToGate(collector), -1);

    std::atomic<bool> bReturned{false};
    // Neither an index nor the -1 of a refusal, so a value that was never stored fails the range
    // check below.
    std::atomic<int> nDownloadIdx{-2};
    CallbackCollector download(CallbackCollector::Data::Bytes);
    std::thread downloader([&] {
        nDownloadIdx = Download(u"len", download);
        bReturned = true;
    });
    // No item can free up while the gate is shut.
    EXPECT_FALSE(bReturned.load());
    m_gate.Permit(1000);
    downloader.join();
    EXPECT_GE(nDownloadIdx.load(), 0);
    EXPECT_LT(nDownloadIdx.load(), QvHttpClient::kMaxWorkItems);
    ASSERT_TRUE(collector.WaitFinals(257));
    ASSERT_TRUE(download.WaitFinals(1));
    EXPECT_EQ(download.Finals()[0].strBytes, std::string(50, 'L'));
    EXPECT_EQ(m_pClient->GetWorkItemCount(), 257);
}

TEST_F(QvHttpClientItemsTest, AFifthRequestWaitsUntilOneOfFourRunningOnesHasFinished) {
    CallbackCollector collector(CallbackCollector::Data::Text);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(PostToGate(collector), i);
    ASSERT_TRUE(m_gate.WaitArrived(4));
    ASSERT_EQ(PostToGate(collector), 4);
    // All four workers are held at the gate, so the fifth cannot have reached the server.
    EXPECT_EQ(m_gate.Arrived(), 4);
    m_gate.Permit(1);
    ASSERT_TRUE(collector.WaitFinals(1));
    ASSERT_TRUE(m_gate.WaitArrived(5));
    // Three of the first four posts are still held and the fifth has joined them, so four permits
    // release them all.
    m_gate.Permit(4);
    ASSERT_TRUE(collector.WaitFinals(5));
    for (const auto& event : collector.Finals())
        EXPECT_EQ(event.strText, u"passed");
}

}  // namespace
