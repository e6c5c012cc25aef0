// A free temporary name beside a target, held by an empty file until it is used.
#pragma once

#include <string>

namespace qv::platform {

// Creates an empty file, readable by its owner only, under a fresh name of the
// TempPatternBeside form beside target; false when none can be made.
bool ReserveTempBeside(const std::string& target, const char* tag, std::string& temp);

}  // namespace qv::platform
