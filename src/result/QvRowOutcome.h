// What the last operation made of a row, and why a row failed.
#pragma once

#include <cstdint>

#include "foundation/QvString.h"

enum class QvRowOutcome : std::uint8_t {
    None,     // no operation has reached it since the list was filled
    Copied,   // "Copied to <path>"
    Moved,    // "Moved to <path>", the row at its new place
    Deleted,  // "Deleted"
    Renamed,  // "Renamed to <name>", the row at its new place
    Failed,   // "Failed: <reason>"
    NotDone,  // "Not done: stopped"
};

// Our own reasons a row failed; errno values, which are positive, give the system's text.
enum QvRowReason : std::int16_t {
    kReasonDeletedEarlier = -1,
    kReasonMadeHere = -2,
    kReasonReadOnly = -3,
    kReasonStopped = -4,
    kReasonSameEntry = -5,
    kReasonNoDestination = -6,
    kReasonRelativeDestination = -7,
    kReasonIntoItself = -8,
    kReasonChanged = -9,
    kReasonEmptyName = -10,
    kReasonNameWithSeparator = -11,
    kReasonNameWithNul = -12,
    kReasonDotName = -13,
    kReasonNotWhole = -14,
};

namespace qv::result {

// The words after "Failed: ": the system's error text for an errno value, ours otherwise.
QvString ReasonText(int nReason);

}  // namespace qv::result
