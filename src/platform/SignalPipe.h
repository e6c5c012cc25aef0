// Termination requests (SIGTERM, SIGINT, SIGHUP when the terminal goes) turned into bytes on a pipe
// that an event loop watches.
#pragma once

namespace qv::platform {

// Installs the handlers once per process and returns the pipe's reading end (non-blocking,
// close-on-exec), or -1 when the pipe or a handler could not be set up. The handlers only
// write the signal's number to the pipe, so whatever the program does in answer runs in its
// event loop, never inside the handler.
int TerminationSignalPipe();

// Reads every byte waiting on the reading end; true when at least one request arrived.
bool DrainTerminationSignals(int readFd);

}  // namespace qv::platform
