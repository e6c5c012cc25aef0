// Template 132, the rename rule dialog: its controls and their places.
#pragma once

#include "resultwnd/QvDialogTemplate.h"

namespace qv::result {

inline constexpr int kRuleTypeComboId = 1021;
inline constexpr int kRuleKindComboId = 1022;
inline constexpr int kFindLabelId = 1023;
inline constexpr int kFindEditId = 1024;
inline constexpr int kReplaceLabelId = 1025;
inline constexpr int kReplaceEditId = 1026;
inline constexpr int kRuleListId = 1028;
inline constexpr int kRuleAddId = 1029;
inline constexpr int kRuleDeleteId = 1030;

const QvDlgTemplate& RenameRuleTemplate();

}  // namespace qv::result
