// The dark look shared by every list of the system, applied to a view in one call.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QTableView;

namespace qv::ui {

inline constexpr QRgb kDarkListBack = qRgb(43, 43, 43);
inline constexpr QRgb kDarkListOddBack = qRgb(63, 63, 63);
inline constexpr QRgb kDarkListText = qRgb(81, 156, 214);

// Row 0 and every even row get the plain background, odd rows the lighter one.
inline QRgb DarkListRowBack(int nRow) {
    return nRow % 2 == 0 ? kDarkListBack : kDarkListOddBack;
}

// A list font: the face at a height in pixels, as the lists' LOGFONT heights mean.
QFont DarkListFont(const QString& strFace, int nPixelHeight);

// Colours, full-row single selection and fixed row heights (so a million rows cost nothing
// to lay out). The model supplies the row colours; see QvDarkListModel.
void ApplyDarkListStyle(QTableView* pView);

}  // namespace qv::ui
