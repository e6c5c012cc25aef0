// Where the running program lives, and the folder that stands in for its folder.
#pragma once

#include <string>

namespace qv::platform {

// Full path of the running executable, or empty when it cannot be read.
std::string ModuleFilePath();

// The value of QVTRAWLIX_HOME when it is set and not empty; it replaces the program's
// folder for config/, user/, temp/ and res/ (installed copies, tests).
std::string ModuleFolderOverride();

}  // namespace qv::platform
