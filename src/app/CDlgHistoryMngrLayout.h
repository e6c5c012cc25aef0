// The history manager's dialog template: caption, size, font and the place of every control.
#pragma once

#include <array>

#include "controls/QvDialogUnits.h"

namespace qv::app::history_mngr {

// 1 and 2 are the values Windows gives IDOK and IDCANCEL. The ids from here on stand in the order
// of kControls, not by number, and each has one entry there. They are unique within this dialog
// only: the main dialog, for instance, has its own control 1029.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdList = 1028;
inline constexpr int kIdDelete = 1029;
inline constexpr int kIdNameCaption = 1030;
inline constexpr int kIdName = 1031;
inline constexpr int kIdIncludeSub = 1011;
inline constexpr int kIdPathCaption = 1007;
inline constexpr int kIdPath = 1032;
inline constexpr int kIdFileCaption = 1008;
inline constexpr int kIdFileFilter = 1033;
inline constexpr int kIdExtCaption = 1009;
inline constexpr int kIdExtFilter = 1034;
inline constexpr int kIdFolderCaption = 1010;
inline constexpr int kIdFolderFilter = 1035;
// The stored search's patterns, excluded folders and check boxes, below the template's rows.
inline constexpr int kIdPatternCaption = 1036;
inline constexpr int kIdPatternFilter = 1037;
inline constexpr int kIdExcludeCaption = 1038;
inline constexpr int kIdExcludeFilter = 1039;
inline constexpr int kIdMatchCase = 1040;
inline constexpr int kIdOneFileSystem = 1041;
inline constexpr int kIdFollowLinks = 1042;

inline constexpr char kCaption[] = "Search History Manager";
inline constexpr char kFontFace[] = "MS Shell Dlg";
inline constexpr int kFontPoints = 8;
// In dialog units, which follow the font: a horizontal unit is a quarter of its average character
// width, a vertical one an eighth of its height, so a new face or size rescales the whole dialog.
// The right edge of the columns is 237, for example 54 + 183 for the filter labels and 187 + 50
// for Cancel, which leaves 8 units of margin.
inline constexpr int kWidthDlu = 245;
// The template's 184, and two rows of filters and one of check boxes more.
inline constexpr int kHeightDlu = 224;

// The kind tells apart controls that share a shape: the path is a FolderEdit where the name is a
// plain Edit, and the five filter rows are MarkupLabels beside Static captions.
enum class CtrlKind {
    DefaultButton,
    Button,
    ImageButton,
    ReportList,
    Static,
    Edit,
    CheckBox,
    FolderEdit,
    MarkupLabel,
};

// Must stay an aggregate with its members in this order, since kControls fills it by position at
// compile time. The rectangle reads left, top, width, height: OK at {138, 203, 50, 14} ends at 188
// and 217.
struct Ctrl {
    int nId = 0;
    CtrlKind eKind = CtrlKind::Static;
    // Not owned, so it has to point at a string that outlives the table, such as a literal.
    const char* szText = "";
    QvDlgRect rect;
};

// In tab order.
inline constexpr std::array<Ctrl, 22> kControls{{
    {kIdOk, CtrlKind::DefaultButton, "OK", {138, 203, 50, 14}},
    {kIdCancel, CtrlKind::Button, "Cancel", {187, 203, 50, 14}},
    {kIdList, CtrlKind::ReportList, "", {7, 7, 214, 83}},
    {kIdDelete, CtrlKind::ImageButton, "", {221, 23, 16, 16}},
    {kIdNameCaption, CtrlKind::Static, "Name:", {12, 93, 22, 8}},
    {kIdName, CtrlKind::Edit, "", {39, 91, 88, 14}},
    {kIdIncludeSub, CtrlKind::CheckBox, "Include SubPath", {133, 93, 68, 10}},
    {kIdPathCaption, CtrlKind::Static, "Path:", {11, 109, 18, 8}},
    {kIdPath, CtrlKind::FolderEdit, "", {39, 106, 198, 14}},
    {kIdFileCaption, CtrlKind::Static, "File Filter:", {11, 122, 32, 8}},
    {kIdFileFilter, CtrlKind::MarkupLabel, "", {54, 121, 183, 13}},
    {kIdExtCaption, CtrlKind::Static, "Ext Filter:", {11, 135, 32, 8}},
    {kIdExtFilter, CtrlKind::MarkupLabel, "", {54, 135, 183, 13}},
    {kIdFolderCaption, CtrlKind::Static, "Folder Filter:", {11, 148, 42, 8}},
    {kIdFolderFilter, CtrlKind::MarkupLabel, "", {54, 148, 183, 13}},
    {kIdPatternCaption, CtrlKind::Static, "Pattern Filter:", {11, 162, 43, 8}},
    {kIdPatternFilter, CtrlKind::MarkupLabel, "", {54, 161, 183, 13}},
    {kIdExcludeCaption, CtrlKind::Static, "Exclude Filter:", {11, 175, 43, 8}},
    {kIdExcludeFilter, CtrlKind::MarkupLabel, "", {54, 174, 183, 13}},
    {kIdMatchCase, CtrlKind::CheckBox, "Match Case", {11, 189, 56, 10}},
    {kIdOneFileSystem, CtrlKind::CheckBox, "Stay on This File System", {70, 189, 108, 10}},
    {kIdFollowLinks, CtrlKind::CheckBox, "Follow Links", {180, 189, 58, 10}},
}};

}  // namespace qv::app::history_mngr
