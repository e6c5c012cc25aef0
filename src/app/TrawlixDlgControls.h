// The widgets of the main dialog, made from its template on a container widget.
#pragma once

#include <array>

#include "app/TrawlixDlgTemplate.h"

class CQvRichEditWrapper;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QWidget;
class QvElidedLabel;

namespace qv::app {

// Non-owning: every widget belongs to the container it was made on.
struct TrawlixDlgControls {
    QPushButton* pOk = nullptr;
    QPushButton* pExit = nullptr;
    QPushButton* pNewSearch = nullptr;
    QComboBox* pHistory = nullptr;
    QLineEdit* pFilterText = nullptr;
    QComboBox* pFilterType = nullptr;
    QTableView* pFilterList = nullptr;
    QPushButton* pAdd = nullptr;
    QPushButton* pDel = nullptr;
    QvElidedLabel* pPath = nullptr;
    QPushButton* pBrowse = nullptr;
    QCheckBox* pIncludeSub = nullptr;
    QCheckBox* pMatchCase = nullptr;
    QCheckBox* pOneFileSystem = nullptr;
    QCheckBox* pFollowLinks = nullptr;
    QLabel* pManualLink = nullptr;
    QLabel* pBlogLink = nullptr;
    QLabel* pVersionLink = nullptr;
    QProgressBar* pProgress = nullptr;
    QPushButton* pDonate = nullptr;
    QPushButton* pSearchStart = nullptr;
    QPushButton* pResult = nullptr;
    QPushButton* pHistoryMngr = nullptr;
    std::array<CQvRichEditWrapper*, kStatusLineCount> arrStatus{};
};

// The object name a control of that id gets ("ctrl1015"), so tests and styles can find it.
QString ControlObjectName(int nId);

// Makes every control of the template on pContainer, placed through the dialog units, with
// its text, tooltip and starting state.
TrawlixDlgControls BuildTrawlixDlgControls(QWidget* pContainer, const QvDialogUnits& units);

}  // namespace qv::app
