// What the core asks of the window layer: dispatching pending events and choosing a folder.
#pragma once

#include <cstdint>

#include "foundation/QvString.h"

// The window layer's own window type; the core only passes it through.
class QvOwnerWindow;

// The window layer implements this and hands it to CQvWinUtilFunc::SetUiHost.
class IQvUiHost {
public:
    IQvUiHost() = default;
    IQvUiHost(const IQvUiHost&) = delete;
    IQvUiHost& operator=(const IQvUiHost&) = delete;
    virtual ~IQvUiHost() = default;

    // Dispatches every pending window event now.
    virtual void DispatchPendingEvents() = 0;

    // Shows the folder chooser over pOwner (null: no owner) titled strTitle, opening on
    // strInitial when it is not empty. True with the chosen folder; false when cancelled.
    virtual bool ChooseFolder(QvOwnerWindow* pOwner, const QvString& strTitle,
                              const QvString& strInitial, QvString& strChosen) = 0;

    // Long loops call this as often as they like: events are dispatched at most once per
    // display frame, on this one clock for every loop of the process.
    void PumpFrame();
    // Dispatches now and starts a new frame, so the final state of a loop shows.
    void PumpNow();

    static constexpr std::int64_t kFrameMilliseconds = 16;

private:
    std::int64_t m_nLastPump = 0;
};
