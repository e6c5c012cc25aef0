#include "platform/EventPump.h"

#include <atomic>

namespace qv::platform {
namespace {

// The one event queue of the process, as the operating system would keep it.
std::atomic<EventPumpHook> g_hook{nullptr};

}  // namespace

void SetEventPumpHook(EventPumpHook hook) {
    g_hook.store(hook);
}

void DispatchPendingEvents() {
    if (const EventPumpHook hook = g_hook.load())
        hook();
}

}  // namespace qv::platform
