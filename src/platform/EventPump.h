// Dispatching pending window events during long work on the UI thread.
#pragma once

namespace qv::platform {

using EventPumpHook = void (*)();

// The UI installs a hook that dispatches its pending events; null removes it.
void SetEventPumpHook(EventPumpHook hook);

// Runs the hook when one is installed; without one there is nothing to dispatch.
void DispatchPendingEvents();

}  // namespace qv::platform
