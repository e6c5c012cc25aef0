// Dialog template 102 of the main dialog: caption, size and every control with its place.
#pragma once

#include <span>

#include "controls/QvDialogUnits.h"

namespace qv::app {

// Control ids of the main dialog.
enum TrawlixDlgId : int {
    kIdOk = 1,
    kIdExit = 2,
    kIdNewSearch = 1000,
    kIdHistory = 1001,
    kIdFilterText = 1002,
    kIdFilterType = 1003,
    kIdFilterList = 1004,
    kIdAdd = 1005,
    kIdDel = 1006,
    kIdPath = 1007,
    kIdBrowse = 1008,
    kIdIncludeSub = 1009,
    kIdManualLink = 1010,
    kIdBlogLink = 1011,
    kIdVersionLink = 1012,
    kIdProgress = 1013,
    kIdDonate = 1014,
    kIdSearchStart = 1015,
    kIdResult = 1017,
    kIdStatusFirst = 1018,
    kIdStatusLast = 1024,
    kIdHistoryMngr = 1029,
    // The search's own check boxes beyond the template's.
    kIdMatchCase = 1040,
    kIdOneFileSystem = 1041,
    kIdFollowLinks = 1042,
    kIdFilterGroup = -1,
    kIdPathCaption = -2,
};

inline constexpr int kStatusLineCount = kIdStatusLast - kIdStatusFirst + 1;

enum class QvDlgKind {
    PushButton,   // a plain push button
    MfcButton,    // a button of the template's own class: its whole text is its tooltip
    ImageButton,  // such a button that takes an image from res/img
    ComboList,    // a drop-down list
    GroupBox,
    Edit,
    ListView,  // the filter rows, report style
    Static,
    PathStatic,  // bordered, ellipsis at the end
    CheckBox,
    Link,
    Progress,
    MarkupLabel,  // a status line
};

struct QvDlgItem {
    int nId = 0;
    QvDlgKind eKind = QvDlgKind::Static;
    const char16_t* szText = u"";
    QvDlgRect rect;
    bool bStartsDisabled = false;
    bool bStartsHidden = false;
    const char16_t* szImage = nullptr;  // file in res/img
};

inline constexpr const char16_t* kTrawlixDlgCaption = u"QvTrawl.Windows.Client";
inline constexpr int kTrawlixDlgWidth = 445;   // dialog units
inline constexpr int kTrawlixDlgHeight = 128;  // dialog units
inline constexpr const char16_t* kTrawlixDlgFace = u"MS Shell Dlg";
inline constexpr int kTrawlixDlgPointSize = 8;
inline constexpr const char16_t* kNoPathSelected = u"No Path Selected.";

// In creation order, which is also the stacking order: the group box lies under its controls.
std::span<const QvDlgItem> TrawlixDlgItems();

}  // namespace qv::app
