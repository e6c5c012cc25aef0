// A window layer for core tests: counts dispatches and answers the folder chooser from a
// script; handed to the process-wide CQvWinUtilFunc for its lifetime.
#pragma once

#include <functional>

#include "foundation/CQvWinUtilFunc.h"

namespace qvtest {

class RecordingUiHost final : public IQvUiHost {
public:
    explicit RecordingUiHost(CQvWinUtilFunc* pUtil = CQvWinUtilFunc::GetInstance())
        : m_pUtil(pUtil) {
        m_pUtil->SetUiHost(this);
    }
    ~RecordingUiHost() override { m_pUtil->SetUiHost(nullptr); }

    void DispatchPendingEvents() override {
        ++nDispatched;
        if (onDispatch)
            onDispatch();
    }
    bool ChooseFolder(QvOwnerWindow* pOwner, const QvString& strTitle, const QvString& strInitial,
                      QvString& strChosen) override {
        ++nChooserCalls;
        pLastOwner = pOwner;
        strLastTitle = strTitle;
        strLastInitial = strInitial;
        strChosen = strAnswer;
        return bAnswer;
    }

    int nDispatched = 0;
    std::function<void()> onDispatch;  // what the user does while events are dispatched
    int nChooserCalls = 0;
    QvOwnerWindow* pLastOwner = nullptr;
    QvString strLastTitle;
    QvString strLastInitial;
    bool bAnswer = false;
    QvString strAnswer{u""};

private:
    CQvWinUtilFunc* m_pUtil;
};

}  // namespace qvtest
