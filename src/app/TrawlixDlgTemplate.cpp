/*
 * Holds the main dialog's controls as a constant table and hands it out as a read-only span. Each
 * row gives an id, a kind, a text and a rectangle in dialog units, followed by optional starting
 * flags and an image name. The widget builder walks the rows from first to last, so moving a row
 * also changes which control lies on top.
 */
#include "app/TrawlixDlgTemplate.h"

#include <array>

namespace qv::app {
namespace {

using K = QvDlgKind;

constexpr QvDlgRect StatusRect(int k) {
    return {196, 39 + 12 * k, 148, 12};
}

// The flags after the rectangle are positional, disabled first and hidden second: the progress
// bar's false, true means enabled but hidden. A row with an image must therefore spell out both
// flags. Ids must be unique, because the object names used to find the widgets are made from them.
// The array's size is deduced, so a new row needs no count, but every row has to name QvDlgItem
// for the deduction to work.
constexpr std::array kItems{
    QvDlgItem{kIdOk, K::PushButton, u"OK", {13, 174, 47, 14}},
    QvDlgItem{kIdExit, K::PushButton, u"Exit", {398, 109, 42, 14}},
    QvDlgItem{kIdNewSearch,
              K::ImageButton,
              u"New Search",
              {0, 1, 66, 14},
              false,
              false,
              u"NewSearch.png"},
    QvDlgItem{kIdHistory, K::ComboList, u"", {67, 2, 112, 110}},
    QvDlgItem{kIdFilterGroup, K::GroupBox, u"Search Filter", {1, 15, 193, 109}},
    QvDlgItem{kIdFilterText, K::Edit, u"", {4, 25, 123, 14}, true},
    QvDlgItem{kIdFilterType, K::ComboList, u"", {129, 26, 61, 80}, true},
    QvDlgItem{kIdFilterList, K::ListView, u"", {4, 40, 151, 81}, true},
    QvDlgItem{kIdAdd, K::ImageButton, u"Add", {156, 40, 37, 17}, true, false, u"Add.png"},
    QvDlgItem{kIdDel, K::ImageButton, u"Del", {156, 57, 37, 17}, true, false, u"Del.png"},
    QvDlgItem{kIdPathCaption, K::Static, u"Path", {198, 4, 16, 8}},
    QvDlgItem{kIdPath, K::PathStatic, kNoPathSelected, {216, 2, 204, 13}},
    QvDlgItem{kIdBrowse, K::MfcButton, u"...", {420, 1, 20, 14}, true},
    QvDlgItem{kIdIncludeSub, K::CheckBox, u"Include SubPath", {216, 16, 68, 10}, true},
    QvDlgItem{kIdMatchCase, K::CheckBox, u"Match Case", {286, 16, 56, 10}, true},
    QvDlgItem{kIdFollowLinks, K::CheckBox, u"Follow Links", {344, 16, 58, 10}, true},
    // On the filter group's caption row, right of its caption: the row beside Include SubPath
    // has no room left.
    QvDlgItem{kIdOneFileSystem, K::CheckBox, u"Stay on This File System", {84, 15, 108, 10}, true},
    QvDlgItem{kIdManualLink, K::Link, u"Go Manual", {200, 27, 34, 10}},
    QvDlgItem{kIdBlogLink, K::Link, u"Visit Developer Blog", {237, 27, 63, 10}},
    QvDlgItem{kIdVersionLink, K::Link, u"Check App Last Version", {303, 27, 75, 10}},
    QvDlgItem{kIdProgress, K::Progress, u"", {381, 25, 51, 11}, false, true},
    QvDlgItem{
        kIdDonate, K::ImageButton, u"DonateBtn", {345, 38, 95, 35}, false, false, u"Donate.bmp"},
    QvDlgItem{kIdSearchStart,
              K::ImageButton,
              u"Search Start",
              {345, 74, 95, 35},
              true,
              false,
              u"FindStart.png"},
    QvDlgItem{kIdResult, K::MfcButton, u"Result", {345, 109, 53, 14}, true},
    QvDlgItem{kIdStatusFirst + 0, K::MarkupLabel, u"", StatusRect(0)},
    QvDlgItem{kIdStatusFirst + 1, K::MarkupLabel, u"", StatusRect(1)},
    QvDlgItem{kIdStatusFirst + 2, K::MarkupLabel, u"", StatusRect(2)},
    QvDlgItem{kIdStatusFirst + 3, K::MarkupLabel, u"", StatusRect(3)},
    QvDlgItem{kIdStatusFirst + 4, K::MarkupLabel, u"", StatusRect(4)},
    QvDlgItem{kIdStatusFirst + 5, K::MarkupLabel, u"", StatusRect(5)},
    QvDlgItem{kIdStatusFirst + 6, K::MarkupLabel, u"", StatusRect(6)},
    QvDlgItem{kIdHistoryMngr, K::ImageButton, u"", {180, 1, 15, 14}, false, false, u"Setting.png"},
};

}  // namespace

// The span refers to kItems itself, which has static storage, so callers may keep it and pointers
// to its items for the whole run.
std::span<const QvDlgItem> TrawlixDlgItems() {
    return kItems;
}

}  // namespace qv::app
