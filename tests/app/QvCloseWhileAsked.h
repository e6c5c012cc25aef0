// A message box service that asks the main dialog to close while each box is up, as a
// termination signal would, and answers Ok or No.
#pragma once

#include <string>

#include "app/CTrawlixDlgDlg.h"
#include "controls/QvMessageBox.h"

namespace qvtest {

class QvCloseWhileAsked final : public IQvMessageBoxService {
public:
    // Installed for the lifetime of the object.
    explicit QvCloseWhileAsked(CTrawlixDlgDlg& dialog) : m_dialog(dialog) {
        QvMessageBox::GetInstance()->SetService(this);
    }
    ~QvCloseWhileAsked() override { QvMessageBox::GetInstance()->SetService(nullptr); }
    QvCloseWhileAsked(const QvCloseWhileAsked&) = delete;
    QvCloseWhileAsked& operator=(const QvCloseWhileAsked&) = delete;

    QvMsgAnswer Show(const QvMessageBoxRequest& request) override {
        strAsked = request.strText.toStdString();
        m_dialog.RequestClose();
        bStillOpenWhileAsked = m_dialog.isVisible();
        return request.eButtons == QvMsgButtons::YesNo ? QvMsgAnswer::No : QvMsgAnswer::Ok;
    }

    // The text of the last box, and whether the dialog was still open after the request.
    std::string strAsked;
    bool bStillOpenWhileAsked = false;

private:
    CTrawlixDlgDlg& m_dialog;
};

}  // namespace qvtest
