// One running instance per user and home folder: a local socket that a second start finds and
// asks to bring the running window forward.
#pragma once

#include <QObject>
#include <QString>

#include "platform/LocalSocket.h"

class IQvInstanceActivator;
class QSocketNotifier;

enum class QvInstanceRole { First, Second };

class QvSingleInstance final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QvSingleInstance)

public:
    // The marker's name, from the window class name, the user id and the home folder in use.
    static QString MarkerName(unsigned nUserId, const QString& strHomeFolder);
    // The socket's full path: in the user's runtime folder when it is the user's own with mode
    // 0700, else in a folder of the user's own (mode 0700) in the temporary folder; empty when
    // that folder exists but is not the user's alone.
    static QString MarkerPath(const QString& strMarkerName);
    // The marker of the running program (its user and CQvDirMng's home).
    static QString CurrentMarkerPath();

    explicit QvSingleInstance(QString strMarkerPath, QObject* pParent = nullptr);
    // The marker this instance holds goes with it.
    ~QvSingleInstance() override;

    // Second: another instance answered and was asked to come forward. First: this process
    // now holds the marker (a marker left by a crash is replaced), or runs without one when
    // its path is empty.
    QvInstanceRole Acquire();
    // Not owned; may be changed or cleared at any time.
    void SetActivator(IQvInstanceActivator* pActivator) { m_pActivator = pActivator; }

private:
    bool AskRunningInstance();
    void OnNewConnection();
    // Answers one start's request once its line has come.
    void Answer(qv::platform::LocalSocket peer);

    QString m_strMarkerPath;
    qv::platform::LocalSocket m_listener;
    // The child that watches m_listener.
    QSocketNotifier* m_pListenNotifier = nullptr;
    IQvInstanceActivator* m_pActivator = nullptr;
};
