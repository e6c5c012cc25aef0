// Records what an HTTP client callback receives, for tests to wait on and inspect.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

// Holds copies of what one call delivered, so it stays valid after the callback returns.
struct CallbackEvent {
    int nReqType = 0;
    int nDataType = 0;
    std::u16string strReqInfo;
    int nProgress = 0;
    // Tells a null data pointer from data of length zero, which would both leave the strings
    // empty.
    bool bRecvNull = false;
    int nRecvLen = 0;
    std::string strBytes;    // the data read as bytes (file payloads)
    std::u16string strText;  // the data read as UTF-16 (texts and error documents)
    std::thread::id thread;
};

// Bridges the client's threads and the test thread: the static callback files events under the
// mutex, and the test waits for finals, then reads snapshots. The object is passed as the user
// data pointer, so it must outlive the last callback.
class CallbackCollector {
public:
    // How the final data is read: as nRecvLen bytes or as nRecvLen UTF-16 units.
    enum class Data { Bytes, Text };

    explicit CallbackCollector(Data data) : m_data(data) {}

    static void Callback(void* pUserData, int nReqType, int nDataType, const char16_t* szReqInfo,
                         int nReqInfoLen, int nProgress, const unsigned char*, int,
                         const void* pRecvData, int nRecvLen) {
        auto* pSelf = static_cast<CallbackCollector*>(pUserData);
        CallbackEvent event;
        event.nReqType = nReqType;
        event.nDataType = nDataType;
        event.strReqInfo.assign(szReqInfo, static_cast<std::size_t>(nReqInfoLen));
        event.nProgress = nProgress;
        event.bRecvNull = pRecvData == nullptr;
        event.nRecvLen = nRecvLen;
        event.thread = std::this_thread::get_id();
        // Progress of 0 marks a final event. Only finals keep their data; progress events record
        // just the length and the null flag.
        if (pRecvData != nullptr && nProgress == 0) {
            if (pSelf->m_data == Data::Bytes) {
                event.strBytes.assign(static_cast<const char*>(pRecvData),
                                      static_cast<std::size_t>(nRecvLen));
            } else {
                event.strText.assign(static_cast<const char16_t*>(pRecvData),
                                     static_cast<std::size_t>(nRecvLen));
            }
        }
        // The event is built before locking, so copying a large payload does not hold up other
        // callbacks.
        std::lock_guard<std::mutex> lock(pSelf->m_mutex);
        (nProgress == 0 ? pSelf->m_finals : pSelf->m_progress).push_back(std::move(event));
        pSelf->m_cv.notify_all();
    }

    // Waits for a running total since construction, not for n new events, and returns false when
    // the limit passes first.
    bool WaitFinals(std::size_t n, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, limit, [&] { return m_finals.size() >= n; });
    }
    // Returns a copy, so the test can walk it while further callbacks arrive.
    std::vector<CallbackEvent> Finals() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_finals;
    }
    std::vector<CallbackEvent> Progress() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_progress;
    }

private:
    const Data m_data;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<CallbackEvent> m_finals;
    std::vector<CallbackEvent> m_progress;
};

}  // namespace qvtest
