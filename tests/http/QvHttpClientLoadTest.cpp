/*
 * Floods one client with POSTs from several threads and checks that each accepted request is
 * answered exactly once, with its own reply and index. Every submission passes the address of its
 * own record as user data; the callback fills that record on a client thread and then raises a
 * shared completion counter. Submitters watch the counter to learn when a refused request is worth
 * another try, and the test thread waits on it for the full total. The records have no lock of
 * their own and are checked only after the submitters have been joined and the client is gone.
 */
#include "http/QvHttpClient.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/QvUtf.h"
#include "http/LoopbackHttpServer.h"
#include "support/ScopedEnv.h"

namespace {

using namespace std::chrono_literals;

// Eight times 250 makes 2000 requests for at most 257 work items, so submitters can outrun the
// client and get refusals.
constexpr int kThreads = 8;
constexpr int kPerThread = 250;
constexpr auto kDeadline = 90s;

// One submitted request: what it sent and everything delivered to it.
struct Record {
    std::string strToken;
    int nReqIdx = -1;
    int nFinals = 0;
    std::u16string strReply;
    int nReportedIdx = -1;
};

class Completion {
public:
    // Called after the record has been written. Taking the mutex here and in the waits also makes
    // those writes visible to the thread that sees the new count.
    void Add() {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nDone;
        m_cv.notify_all();
    }
    int Done() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nDone;
    }
    // Waits until more than nSeen requests are done, or the limit passes.
    void WaitBeyond(int nSeen, std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait_for(lock, limit, [&] { return m_nDone > nSeen; });
    }
    bool WaitFor(int n, std::chrono::steady_clock::time_point deadline) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_until(lock, deadline, [&] { return m_nDone >= n; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_nDone = 0;
};

// A global because the callback's user data is already taken by the record. It has to be set
// before the first request and stay set until the client is gone.
Completion* g_pCompletion = nullptr;

void OnResult(void* pUserData, int, int, const char16_t* szReqInfo, int nReqInfoLen, int nProgress,
              const unsigned char*, int, const void* pRecvData, int nRecvLen) {
    if (nProgress != 0)
        return;
    auto* pRecord = static_cast<Record*>(pUserData);
    // For a text reply the length counts UTF-16 units, not bytes, so it is used as it is.
    pRecord->strReply.assign(static_cast<const char16_t*>(pRecvData),
                             static_cast<std::size_t>(nRecvLen));
    Json::Value info;
    Json::Reader reader;
    if (reader.parse(qv::Utf16ToUtf8(std::u16string_view(szReqInfo, nReqInfoLen)), info)) {
        pRecord->nReportedIdx = info["reqidx"].asInt();
    }
    // Counts instead of setting a flag, so a second delivery leaves 2 here and fails the check at
    // the end.
    ++pRecord->nFinals;
    g_pCompletion->Add();
}

TEST(QvHttpClientLoadTest, EveryAcceptedRequestIsDeliveredOnceToItsOwnCallback) {
    qvtest::ScopedEnv env;
    env.ClearProxies();
    qvtest::LoopbackHttpServer server;
    server.Server().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("echo:" + req.get_file_value("token").content, "text/plain; charset=utf-8");
    });
    server.Start();

    Completion completion;
    g_pCompletion = &completion;
    // Sized in full before any thread starts, because the client holds addresses of elements and a
    // growing vector would move them.
    std::vector<Record> records(kThreads * kPerThread);
    std::atomic<int> nRefused{0};
    std::atomic<bool> bTimedOut{false};
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    {
        QvHttpClient client;
        ASSERT_EQ(client.AddSession(1, QvString(server.BaseUrl().c_str(), -1)), 1);
        std::vector<std::thread> submitters;
        for (int t = 0; t < kThreads; ++t) {
            submitters.emplace_back([&, t] {
                for (int i = 0; i < kPerThread && !bTimedOut; ++i) {
                    Record& record = records[static_cast<std::size_t>(t * kPerThread + i)];
                    // The token is unique, such as "3-7-" for request 7 of thread 3, and ends in a
                    // character of three UTF-8 bytes, so a reply that was mixed up or wrongly
                    // converted is noticed.
                    record.strToken = std::to_string(t) + "-" + std::to_string(i) + "-\xED\x95\x9C";
                    QvHttpFormData form;
                    QvMap<int, QvString> value;
                    value.SetAt(0, QvString(record.strToken.c_str(), -1));
                    form.SetAt(QvString(u"token"), value);
                    for (;;) {
                        // Read before submitting. If a request finishes between the refusal and
                        // the wait, the count is already above nSeen and WaitBeyond returns at
                        // once instead of missing that wake-up.
                        const int nSeen = completion.Done();
                        const int nIdx =
                            client.PostFormRequest(1, QvString(u"echo"), QvString(u""), form,
                                                   QvString(u""), &OnResult, &record);
                        if (nIdx >= 0) {
                            // The callback may already have run by now. It writes other fields of
                            // the record, and the two indices are compared only after the join.
                            record.nReqIdx = nIdx;
                            break;
                        }
                        ++nRefused;
                        if (std::chrono::steady_clock::now() > deadline) {
                            bTimedOut = true;
                            break;
                        }
                        // All items are busy: wait for one request to finish, then try again.
                        completion.WaitBeyond(nSeen, 200ms);
                    }
                }
            });
        }
        for (auto& thread : submitters)
            thread.join();
        // Checked after the joins, since a failed ASSERT returns from the test and destroying a
        // thread that is still joinable terminates the process.
        ASSERT_FALSE(bTimedOut.load());
        ASSERT_TRUE(completion.WaitFor(kThreads * kPerThread, deadline));
        EXPECT_LE(client.GetWorkItemCount(), QvHttpClient::kMaxWorkItems);
    }
    g_pCompletion = nullptr;

    int nWrong = 0;
    for (const Record& record : records) {
        // The test for nReqIdx >= 0 matters because both indices start at -1 and would otherwise
        // match in an untouched record.
        const bool bOk = record.nFinals == 1 && record.nReqIdx >= 0 &&
                         record.nReportedIdx == record.nReqIdx &&
                         record.strReply == qv::Utf8ToUtf16("echo:" + record.strToken);
        // Only the first five bad records are printed, but nWrong goes on counting the rest.
        if (!bOk && ++nWrong <= 5) {
            ADD_FAILURE() << record.strToken << " finals " << record.nFinals << " idx "
                          << record.nReqIdx << "/" << record.nReportedIdx;
        }
    }
    EXPECT_EQ(nWrong, 0);
    std::cout << "refused submissions retried: " << nRefused.load() << "\n";
}

}  // namespace
