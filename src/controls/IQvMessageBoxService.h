// What a message box shows and the service that shows it (real or scripted by tests).
#pragma once

#include <QString>

class QWidget;

enum class QvMsgButtons { Ok, YesNo };
enum class QvMsgIcon { None, Information, Question, Exclamation, Error };
enum class QvMsgAnswer { Ok, Yes, No };

struct QvMessageBoxRequest {
    QString strText;
    QString strCaption;
    QvMsgButtons eButtons = QvMsgButtons::Ok;
    QvMsgIcon eIcon = QvMsgIcon::None;
    QWidget* pOwner = nullptr;
    // A Yes/No box whose answer cannot be undone (a permanent delete) defaults to No, so
    // that Enter does not say Yes.
    bool bDefaultNo = false;
};

// Show is always called on the UI thread and returns the user's answer.
class IQvMessageBoxService {
public:
    virtual ~IQvMessageBoxService() = default;
    virtual QvMsgAnswer Show(const QvMessageBoxRequest& request) = 0;
};
