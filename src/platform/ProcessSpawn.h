// Starting a program with an argument vector, never through a shell.
#pragma once

#include <string>
#include <vector>

namespace qv::platform {

// Starts args[0], looked up on PATH when it holds no "/", with args as its argument vector,
// the caller's environment and current folder. Descriptors above standard error are not
// handed on; every signal starts at its default disposition and none is blocked. Does not wait; the
// child is reaped in the background. Returns 0 or an errno.
int SpawnDetached(const std::vector<std::string>& args);

// As SpawnDetached, but the caller owns the child and collects it with WaitForProcess.
int SpawnProcess(const std::vector<std::string>& args, int& pid);

// Waits for a child of SpawnProcess; its exit status, or -1 when it did not exit normally.
int WaitForProcess(int pid);

}  // namespace qv::platform
