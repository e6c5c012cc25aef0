// The window layer's answer to what the core asks of it: Qt's event loop and folder dialog.
#pragma once

#include <QWidget>

#include "foundation/IQvUiHost.h"

namespace qv::ui {

// The core passes windows around as this opaque type; these turn a widget into it and back.
inline QvOwnerWindow* ToOwnerWindow(QWidget* pWidget) {
    return reinterpret_cast<QvOwnerWindow*>(pWidget);
}
inline QWidget* ToWidget(QvOwnerWindow* pOwner) {
    return reinterpret_cast<QWidget*>(pOwner);
}

// Handed to CQvWinUtilFunc for as long as the object lives. Tests derive from it to answer
// the folder chooser from a script.
class QvQtUiHost : public IQvUiHost {
public:
    QvQtUiHost();
    ~QvQtUiHost() override;

    void DispatchPendingEvents() override;
    // A QFileDialog for folders, owned by pOwner.
    bool ChooseFolder(QvOwnerWindow* pOwner, const QvString& strTitle, const QvString& strInitial,
                      QvString& strChosen) override;
};

}  // namespace qv::ui
