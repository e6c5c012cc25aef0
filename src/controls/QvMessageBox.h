// The one way the system shows message boxes, from the UI thread or from a worker thread.
#pragma once

#include <QString>
#include <atomic>

#include "controls/IQvMessageBoxService.h"

class QvMessageBox final {
public:
    // The process-wide instance; it shows boxes with QMessageBox until a service is set.
    static QvMessageBox* GetInstance();

    QvMessageBox() = default;
    QvMessageBox(const QvMessageBox&) = delete;
    QvMessageBox& operator=(const QvMessageBox&) = delete;

    // Shows the box on the UI thread, its text as plain text, never markup; a worker thread is
    // blocked until the answer. An empty
    // caption means the application's name. Without a QApplication, or when the UI thread
    // drops the request, the answer is Ok for an OK box and No for a Yes/No box.
    QvMsgAnswer Show(const QString& strText, const QString& strCaption = {},
                     QvMsgButtons eButtons = QvMsgButtons::Ok, QvMsgIcon eIcon = QvMsgIcon::None,
                     QWidget* pOwner = nullptr);
    // The same for a request spelled out in full (its default button, for one).
    QvMsgAnswer Show(QvMessageBoxRequest request);

    // Not owned; null restores the QMessageBox service. Tests put a scripted one here.
    void SetService(IQvMessageBoxService* pService) { m_pService.store(pService); }

    // The service that shows real boxes with QMessageBox.
    static IQvMessageBoxService& DefaultService();

private:
    QvMsgAnswer ShowHere(const QvMessageBoxRequest& request);

    std::atomic<IQvMessageBoxService*> m_pService{nullptr};
};
