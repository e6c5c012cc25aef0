// Local wall-clock time with milliseconds, and a steady millisecond clock.
#pragma once

#include <cstdint>

namespace qv::platform {

struct LocalTime {
    unsigned year = 0;
    unsigned month = 0;
    unsigned day = 0;
    unsigned hour = 0;
    unsigned minute = 0;
    unsigned second = 0;
    unsigned millisecond = 0;
};

LocalTime GetLocalTime();

// Milliseconds since an arbitrary start; only differences mean anything.
std::int64_t SteadyMilliseconds();

}  // namespace qv::platform
