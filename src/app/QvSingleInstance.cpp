#include "app/QvSingleInstance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>

#include "app/IQvInstanceActivator.h"
#include "controls/QvQtText.h"
#include "foundation/CQvDirMng.h"
#include "platform/PrivateFolder.h"

namespace {

constexpr const char* kWindowClass = "KESTRA_CLIENT_WIN_TRAWLIX";
constexpr const char* kActivate = "activate\n";
constexpr const char* kDone = "done\n";
constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 3000;
constexpr int kLockMs = 5000;

// A folder of this user's alone: nobody else can put a socket where a start looks for the
// running one, or take the name so that every start finds "another instance" and exits.
bool IsOwnFolder(const QString& strFolder) {
    return qv::platform::IsPrivateFolder(QFile::encodeName(strFolder).constData());
}

// Below the temporary folder, which is everyone's; empty when that folder is not the user's
// alone.
QString PrivateTempFolder() {
    const QString strFolder =
        QDir(QDir::tempPath()).filePath(QStringLiteral("qvtrawlix-%1").arg(::getuid()));
    return qv::platform::EnsurePrivateFolder(QFile::encodeName(strFolder).constData()) ? strFolder
                                                                                       : QString();
}

}  // namespace

QString QvSingleInstance::MarkerName(unsigned nUserId, const QString& strHomeFolder) {
    // The home is hashed: a socket path has little room, and folders may hold anything.
    const QByteArray hash =
        QCryptographicHash::hash(strHomeFolder.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("%1-%2-%3")
        .arg(QLatin1String(kWindowClass))
        .arg(nUserId)
        .arg(QString::fromLatin1(hash.left(16)));
}

QString QvSingleInstance::MarkerPath(const QString& strMarkerName) {
    const QString strRuntime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const bool bRuntime = QFileInfo(strRuntime).isAbsolute() && IsOwnFolder(strRuntime);
    const QString strFolder = bRuntime ? strRuntime : PrivateTempFolder();
    return strFolder.isEmpty() ? QString() : QDir(strFolder).filePath(strMarkerName);
}

QString QvSingleInstance::CurrentMarkerPath() {
    const QString strHome =
        qv::ui::ToQString(CQvDirMng::GetInstance()->GetHomeFolders().strModuleFolder);
    return MarkerPath(MarkerName(static_cast<unsigned>(::getuid()), strHome));
}

QvSingleInstance::QvSingleInstance(QString strMarkerPath, QObject* pParent)
    : QObject(pParent), m_strMarkerPath(std::move(strMarkerPath)) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &QvSingleInstance::OnNewConnection);
}

QvSingleInstance::~QvSingleInstance() = default;

QvInstanceRole QvSingleInstance::Acquire() {
    // No safe place for a marker: this start runs on its own rather than ask a stranger.
    if (m_strMarkerPath.isEmpty())
        return QvInstanceRole::First;
    // Two starts at once must not both find no one and both take the marker.
    QLockFile lock(m_strMarkerPath + QStringLiteral(".lock"));
    // Without the lock (a stuck holder) the start goes on rather than never showing a window.
    lock.tryLock(kLockMs);
    if (AskRunningInstance())
        return QvInstanceRole::Second;
    // Nobody answered: whatever socket file is there was left by a crash.
    QLocalServer::removeServer(m_strMarkerPath);
    m_server.listen(m_strMarkerPath);
    return QvInstanceRole::First;
}

bool QvSingleInstance::AskRunningInstance() {
    QLocalSocket socket;
    socket.connectToServer(m_strMarkerPath);
    if (!socket.waitForConnected(kConnectMs))
        return false;
    socket.write(kActivate);
    socket.flush();
    socket.waitForBytesWritten(kConnectMs);
    // The answer only tells that the request arrived; the running one is there either way.
    socket.waitForReadyRead(kAnswerMs);
    socket.disconnectFromServer();
    return true;
}

void QvSingleInstance::OnNewConnection() {
    while (QLocalSocket* pSocket = m_server.nextPendingConnection()) {
        connect(pSocket, &QLocalSocket::disconnected, pSocket, &QObject::deleteLater);
        connect(pSocket, &QLocalSocket::readyRead, this, [this, pSocket] {
            if (!pSocket->canReadLine())
                return;
            const QByteArray request = pSocket->readLine();
            if (request == kActivate && m_pActivator != nullptr)
                m_pActivator->ActivateInstance();
            pSocket->write(kDone);
            pSocket->flush();
            pSocket->disconnectFromServer();
        });
    }
}
