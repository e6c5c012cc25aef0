/*
 * Describes the rename rule dialog as a constant table of controls, each with an id, a kind, a
 * text and a rectangle. A line break in a drop list's text separates its items, whose order gives
 * the combo indexes the dialog works with.
 */
#include "resultwnd/CDlgReaNameRuleLayout.h"

#include <array>

namespace qv::result {
namespace {

// The template's kind items carry "Pre Add." with its dot until the type combo refills them.
constexpr std::array<QvDlgItem, 11> kItems = {{
    {kRuleTypeComboId, QvDlgItemKind::DropList, u"File\nFolder", {7, 7, 53, 30}},
    {kRuleKindComboId,
     QvDlgItemKind::DropList,
     u"Change\nPre Add.\nPost Add\nExt Change",
     {63, 7, 67, 30}},
    {kFindLabelId, QvDlgItemKind::Static, u"Find:", {145, 9, 17, 8}},
    {kFindEditId, QvDlgItemKind::Edit, u"", {163, 7, 88, 14}},
    {kReplaceLabelId, QvDlgItemKind::Static, u"Replace:", {133, 25, 29, 8}},
    {kReplaceEditId, QvDlgItemKind::Edit, u"", {163, 22, 88, 14}},
    {kRuleAddId, QvDlgItemKind::Button, u"Add", {252, 6, 50, 16}},
    {kRuleDeleteId, QvDlgItemKind::Button, u"Delete", {252, 22, 50, 16}},
    {kRuleListId, QvDlgItemKind::ListView, u"", {7, 38, 295, 83}},
    {1, QvDlgItemKind::DefaultButton, u"OK", {201, 123, 50, 14}},
    {2, QvDlgItemKind::Button, u"Cancel", {252, 123, 50, 14}},
}};

// The list (7 + 295) and the right-hand buttons (252 + 50) both end at 302, which leaves 7 of the
// width of 309 as the margin, the same as on the left.
constexpr QvDlgTemplate kTemplate = {
    u"Please enter a name change rule.", 309, 144, u"MS Shell Dlg", 8, kItems};

}  // namespace

const QvDlgTemplate& RenameRuleTemplate() {
    return kTemplate;
}

}  // namespace qv::result
