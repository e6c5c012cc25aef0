/*
 * Shows message boxes from any thread and returns the answer. Show completes the request and, when
 * called off the UI thread, blocks while that thread runs ShowHere. ShowHere uses the service in
 * m_pService, or the Qt one when that is null.
 */
#include "controls/QvMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace {

// A question that could not be shown counts as No, so it is never mistaken for consent.
QvMsgAnswer FallbackAnswer(QvMsgButtons eButtons) {
    return eButtons == QvMsgButtons::YesNo ? QvMsgAnswer::No : QvMsgAnswer::Ok;
}

QMessageBox::Icon ToQtIcon(QvMsgIcon eIcon) {
    switch (eIcon) {
        case QvMsgIcon::Information:
            return QMessageBox::Information;
        case QvMsgIcon::Question:
            return QMessageBox::Question;
        case QvMsgIcon::Exclamation:
            return QMessageBox::Warning;
        case QvMsgIcon::Error:
            return QMessageBox::Critical;
        case QvMsgIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

class QvQtMessageBoxService final : public IQvMessageBoxService {
public:
    QvMsgAnswer Show(const QvMessageBoxRequest& request) override {
        // QMessageBox needs a full QApplication; a bare QCoreApplication gets the fallback answer
        // without a box.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
            return FallbackAnswer(request.eButtons);
        }
        const bool bYesNo = request.eButtons == QvMsgButtons::YesNo;
        QMessageBox box(ToQtIcon(request.eIcon), request.strCaption, request.strText,
                        bYesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                        request.pOwner);
        // A server's "msg" reaches boxes: never markup or a link in a box of the program's own.
        box.setTextFormat(Qt::PlainText);
        if (!bYesNo) {
            box.setDefaultButton(QMessageBox::Ok);
        } else {
            box.setDefaultButton(request.bDefaultNo ? QMessageBox::No : QMessageBox::Yes);
        }
        const int nResult = box.exec();
        // With a single button there is nothing to tell apart, so closing the box in another way
        // also counts as Ok.
        if (!bYesNo)
            return QvMsgAnswer::Ok;
        // Anything but Yes, such as Escape, is No.
        return nResult == QMessageBox::Yes ? QvMsgAnswer::Yes : QvMsgAnswer::No;
    }
};

}  // namespace

QvMessageBox* QvMessageBox::GetInstance() {
    static QvMessageBox instance;
    return &instance;
}

IQvMessageBoxService& QvMessageBox::DefaultService() {
    static QvQtMessageBoxService service;
    return service;
}

QvMsgAnswer QvMessageBox::Show(const QString& strText, const QString& strCaption,
                               QvMsgButtons eButtons, QvMsgIcon eIcon, QWidget* pOwner) {
    // The final false leaves Yes as the default button; pass a request with bDefaultNo set for
    // questions that need No.
    return Show(QvMessageBoxRequest{strText, strCaption, eButtons, eIcon, pOwner, false});
}

QvMsgAnswer QvMessageBox::Show(QvMessageBoxRequest request) {
    if (request.strCaption.isEmpty())
        request.strCaption = QCoreApplication::applicationName();

    QCoreApplication* pApp = QCoreApplication::instance();
    // A blocking queued call to the caller's own thread would deadlock, so the UI thread calls
    // directly.
    if (pApp == nullptr || QThread::currentThread() == pApp->thread())
        return ShowHere(request);

    // The answer stays the fallback when the UI thread drops the call instead of running it.
    QvMsgAnswer eAnswer = FallbackAnswer(request.eButtons);
    // Capturing locals by reference is sound only because this call blocks until the lambda has
    // run or been dropped. The caller must not hold a lock that the UI thread is waiting for.
    QMetaObject::invokeMethod(
        pApp, [this, &request, &eAnswer] { eAnswer = ShowHere(request); },
        Qt::BlockingQueuedConnection);
    return eAnswer;
}

QvMsgAnswer QvMessageBox::ShowHere(const QvMessageBoxRequest& request) {
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // changes the service in between.
    IQvMessageBoxService* pService = m_pService.load();
    return (pService != nullptr ? *pService : DefaultService()).Show(request);
}
