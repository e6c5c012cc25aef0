// Where the result window's children go for a client area of width W and height H, and what
// the six operation buttons show.
#pragma once

#include <QRect>
#include <QSize>
#include <array>

namespace qv::result {

inline constexpr int kResultListId = 5000;
inline constexpr int kTopCaptionId = 5001;
inline constexpr int kOperationCaptionId = 5002;
inline constexpr int kCopyButtonId = 5003;
inline constexpr int kMoveButtonId = 5004;
inline constexpr int kDeleteButtonId = 5005;
inline constexpr int kRenameButtonId = 5006;
inline constexpr int kSaveExcelButtonId = 5007;
inline constexpr int kSaveTxtButtonId = 5008;

// The thin dialog frame around the client area.
inline constexpr int kFrameWidth = 3;

struct QvOperationButton {
    int nId;
    const char16_t* szCaption;
    const char16_t* szImage;  // in res/img beside the program
};

inline constexpr std::array<QvOperationButton, 6> kOperationButtons = {{
    {kCopyButtonId, u"Copy", u"RCopy.png"},
    {kMoveButtonId, u"Move", u"RMove.png"},
    {kDeleteButtonId, u"Delete", u"RDelete.png"},
    {kRenameButtonId, u"Rename", u"RRename.png"},
    {kSaveExcelButtonId, u"Save Excel", u"RSaveExcel.png"},
    {kSaveTxtButtonId, u"Save TXT", u"RSaveTxt.png"},
}};

inline constexpr const char16_t* kTopCaption = u"Search result window";
inline constexpr const char16_t* kTopToolTip = u"This window is used to search results.";
inline constexpr const char16_t* kOperationCaption = u"Operation";
inline constexpr const char16_t* kOperationToolTip = u"Work on the results.";

// (0, 0)-(W, 18)
QRect TopCaptionRect(QSize client);
// (0, 18)-(W - 100, H)
QRect ResultListRect(QSize client);
// (W - 100, 18)-(W, 40)
QRect OperationCaptionRect(QSize client);
// (W - 100, 42 + 32 k)-(W, 72 + 32 k) for button k
QRect OperationButtonRect(QSize client, int nIndex);

}  // namespace qv::result
