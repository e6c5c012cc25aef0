// How often a walk lets the window's events through, whichever thread lists the folder.
#pragma once

namespace qv {

// The pump reads a clock; entries come far faster than frames, so one in so many asks.
inline constexpr unsigned kEntriesPerPump = 32;

}  // namespace qv
