/*
 * Dispatches window events for long loops, spaced out by one stored time stamp.
 */
#include "foundation/IQvUiHost.h"

#include "platform/LocalClock.h"

void IQvUiHost::PumpFrame() {
    const std::int64_t now = qv::platform::SteadyMilliseconds();
    if (now - m_nLastPump < kFrameMilliseconds)
        return;
    // Stamped before dispatching, so a nested call from an event handler within the frame returns
    // at once.
    m_nLastPump = now;
    DispatchPendingEvents();
}

void IQvUiHost::PumpNow() {
    DispatchPendingEvents();
    m_nLastPump = qv::platform::SteadyMilliseconds();
}
