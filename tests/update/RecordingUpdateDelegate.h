// A front end of the update chain for tests: scripted answers, and everything it was told.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "update/IQvUpdateChainDelegate.h"

namespace qvtest {

struct UpdateEvent {
    enum class Kind { Ask, Show, DownloadStarted, Progress, Close };
    Kind eKind;
    std::string strText;  // the box's text
    QvUpdateMessage eMessage = QvUpdateMessage::InformationOk;
    int nPercent = 0;
};

class RecordingUpdateDelegate final : public IQvUpdateChainDelegate {
public:
    // Answers the questions in turn; No once the list is used up. pfnOnAsk runs before the
    // answer goes back (on the worker, while the chain waits for it).
    std::vector<bool> answers;
    std::function<void()> pfnOnAsk;
    // Runs at each progress report of the download, on the worker.
    std::function<void(int nPercent)> pfnOnProgress;

    bool onAskYesNo(const QvString& strText, const QvString& strCaption) override {
        if (pfnOnAsk)
            pfnOnAsk();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_arrCaptions.push_back(strCaption.ToUtf8String());
        m_arrEvents.push_back({UpdateEvent::Kind::Ask, strText.ToUtf8String()});
        const bool bYes = m_nAsked < answers.size() && answers[m_nAsked];
        ++m_nAsked;
        return bYes;
    }
    void onShowMessage(const QvString& strText, const QvString& strCaption,
                       QvUpdateMessage eKind) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_arrCaptions.push_back(strCaption.ToUtf8String());
        m_arrEvents.push_back({UpdateEvent::Kind::Show, strText.ToUtf8String(), eKind});
    }
    void onDownloadStarted() override { Add({UpdateEvent::Kind::DownloadStarted, ""}); }
    void onDownloadProgress(int nPercent) override {
        if (pfnOnProgress)
            pfnOnProgress(nPercent);
        Add({UpdateEvent::Kind::Progress, "", QvUpdateMessage::InformationOk, nPercent});
    }
    void onCloseApplication() override { Add({UpdateEvent::Kind::Close, ""}); }
    void onLog(const QvString& strLine) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_arrLog.push_back(strLine.ToUtf8String());
    }

    std::vector<UpdateEvent> Events() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrEvents;
    }
    std::vector<UpdateEvent> EventsOf(UpdateEvent::Kind eKind) {
        std::vector<UpdateEvent> found;
        for (const UpdateEvent& event : Events()) {
            if (event.eKind == eKind)
                found.push_back(event);
        }
        return found;
    }
    std::vector<std::string> Log() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrLog;
    }
    // Log lines that start with strStart.
    std::size_t CountLog(const std::string& strStart) {
        std::size_t n = 0;
        for (const std::string& strLine : Log())
            n += strLine.compare(0, strStart.size(), strStart) == 0 ? 1 : 0;
        return n;
    }
    std::vector<std::string> Captions() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrCaptions;
    }

private:
    void Add(UpdateEvent event) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_arrEvents.push_back(std::move(event));
    }

    std::mutex m_mutex;
    std::size_t m_nAsked = 0;
    std::vector<UpdateEvent> m_arrEvents;
    std::vector<std::string> m_arrLog;
    std::vector<std::string> m_arrCaptions;
};

}  // namespace qvtest
