// How many processors this process may run on.
#pragma once

namespace qv::platform {

// The processors in the process's affinity mask (at least 1), so a process limited to a few
// cores by its parent or a container does not start a thread for every core of the machine.
int AvailableProcessors();

}  // namespace qv::platform
