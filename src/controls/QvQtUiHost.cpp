/*
 * Serves the core's requests for event handling and folder choice with Qt. The constructor
 * registers the object with CQvWinUtilFunc and the destructor withdraws it, so it must outlive its
 * use there.
 */
#include "controls/QvQtUiHost.h"

#include <QCoreApplication>
#include <QFileDialog>

#include "controls/QvQtText.h"
#include "foundation/CQvWinUtilFunc.h"

namespace qv::ui {

QvQtUiHost::QvQtUiHost() {
    CQvWinUtilFunc::GetInstance()->SetUiHost(this);
}

QvQtUiHost::~QvQtUiHost() {
    // Another host may have been set since; only the one still registered is withdrawn.
    if (CQvWinUtilFunc::GetInstance()->GetUiHost() == this)
        CQvWinUtilFunc::GetInstance()->SetUiHost(nullptr);
}

void QvQtUiHost::DispatchPendingEvents() {
    if (QCoreApplication::instance() == nullptr)
        return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool QvQtUiHost::ChooseFolder(QvOwnerWindow* pOwner, const QvString& strTitle,
                              const QvString& strInitial, QvString& strChosen) {
    strChosen.Empty();
    if (QCoreApplication::instance() == nullptr)
        return false;
    const QString caption =
        strTitle.IsEmpty() ? QStringLiteral("Select Search Folder.") : ToQString(strTitle);
    const QString folder = QFileDialog::getExistingDirectory(
        ToWidget(pOwner), caption, ToQString(strInitial), QFileDialog::ShowDirsOnly);
    // Qt returns an empty string for a cancelled dialog; strChosen is already empty then.
    if (folder.isEmpty())
        return false;
    strChosen = ToQvString(folder);
    return true;
}

}  // namespace qv::ui
