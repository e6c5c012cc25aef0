// Template 130, the destination dialog of copy and move: its controls and their places.
#pragma once

#include "resultwnd/QvDialogTemplate.h"

namespace qv::result {

inline constexpr int kDestPathId = 1019;
inline constexpr int kUniqueNameId = 1020;

const QvDlgTemplate& DestSelectTemplate();

}  // namespace qv::result
