// Dispatches pending UI events during a long loop at most about once per display frame.
#pragma once

#include <cstdint>

#include "platform/EventPump.h"
#include "platform/LocalClock.h"

class QvFramePump {
public:
    static constexpr std::int64_t kFrameMilliseconds = 16;

    // Dispatches when a frame's time has passed since the last dispatch.
    void Tick() {
        const std::int64_t now = qv::platform::SteadyMilliseconds();
        if (now - m_nLast < kFrameMilliseconds)
            return;
        m_nLast = now;
        qv::platform::DispatchPendingEvents();
    }
    // Dispatches now: once at the end, so the last state is shown.
    void Flush() {
        m_nLast = qv::platform::SteadyMilliseconds();
        qv::platform::DispatchPendingEvents();
    }

private:
    std::int64_t m_nLast = qv::platform::SteadyMilliseconds();
};
