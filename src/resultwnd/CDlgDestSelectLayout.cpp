/*
 * Keeps the dialog's controls in a constant table that DestSelectTemplate returns by reference.
 */
#include "resultwnd/CDlgDestSelectLayout.h"

#include <array>

namespace qv::result {
namespace {

// Ids 1 and 2 are the ones the dialog connects to accept and reject. The folder field (30 + 272)
// and Cancel (252 + 50) both end at 302.
constexpr std::array<QvDlgItem, 5> kItems = {{
    {kDestPathId, QvDlgItemKind::FolderEdit, u"", {30, 7, 272, 14}},
    {kUniqueNameId, QvDlgItemKind::CheckBox, u"Make UniqueName", {30, 23, 75, 10}},
    {1, QvDlgItemKind::DefaultButton, u"Ok", {201, 25, 50, 14}},
    {2, QvDlgItemKind::Button, u"Cancel", {252, 25, 50, 14}},
    {0, QvDlgItemKind::Static, u"Dest:", {10, 9, 18, 8}},
}};

constexpr QvDlgTemplate kTemplate = {u"Dest Select Dialog", 309, 46, u"MS Shell Dlg", 8, kItems};

}  // namespace

const QvDlgTemplate& DestSelectTemplate() {
    return kTemplate;
}

}  // namespace qv::result
