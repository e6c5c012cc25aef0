// The dated names of the files the exports write.
#pragma once

#include "foundation/QvString.h"
#include "platform/LocalClock.h"

namespace qv::result {

// "%04u-%02u-%02u_%02u-%02u-%02u_Result" of the time, then "-2", "-3", ... for nAttempt 2
// and on (a name already taken), then szExtension (".txt").
QvString MakeDatedFileName(const platform::LocalTime& time, int nAttempt,
                           const char16_t* szExtension);

// How many names an export tries before it gives up.
inline constexpr int kMaxNameAttempts = 1000;

}  // namespace qv::result
