// A message box service for tests: answers from a script and records every box shown.
#pragma once

#include <QThread>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "controls/QvMessageBox.h"

namespace qvtest {

class QvScriptedMessageBox final : public IQvMessageBoxService {
public:
    struct Shown {
        QvMessageBoxRequest request;
        QThread* pThread = nullptr;
    };

    // Installed for the lifetime of the object.
    QvScriptedMessageBox() { QvMessageBox::GetInstance()->SetService(this); }
    ~QvScriptedMessageBox() override { QvMessageBox::GetInstance()->SetService(nullptr); }
    QvScriptedMessageBox(const QvScriptedMessageBox&) = delete;
    QvScriptedMessageBox& operator=(const QvScriptedMessageBox&) = delete;

    // The next box gets this answer; without a scripted answer Ok or No is given.
    void Script(QvMsgAnswer eAnswer) {
        std::lock_guard lock(m_mutex);
        m_answers.push_back(eAnswer);
    }

    std::vector<Shown> ShownBoxes() const {
        std::lock_guard lock(m_mutex);
        return m_shown;
    }

    // Runs while each box is "open", before its answer goes back.
    void OnShow(std::function<void(const QvMessageBoxRequest&)> onShow) {
        std::lock_guard lock(m_mutex);
        m_onShow = std::move(onShow);
    }

    QvMsgAnswer Show(const QvMessageBoxRequest& request) override {
        std::function<void(const QvMessageBoxRequest&)> onShow;
        {
            std::lock_guard lock(m_mutex);
            onShow = m_onShow;
        }
        if (onShow)
            onShow(request);
        std::lock_guard lock(m_mutex);
        m_shown.push_back({request, QThread::currentThread()});
        if (m_answers.empty()) {
            return request.eButtons == QvMsgButtons::YesNo ? QvMsgAnswer::No : QvMsgAnswer::Ok;
        }
        const QvMsgAnswer eAnswer = m_answers.front();
        m_answers.pop_front();
        return eAnswer;
    }

private:
    mutable std::mutex m_mutex;
    std::deque<QvMsgAnswer> m_answers;
    std::vector<Shown> m_shown;
    std::function<void(const QvMessageBoxRequest&)> m_onShow;
};

}  // namespace qvtest
