#include "app/QvSingleInstance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <memory>

#include "app/IQvInstanceActivator.h"
#include "controls/QvQtText.h"
#include "foundation/CQvDirMng.h"
#include "platform/FileLock.h"
#include "platform/FolderOps.h"
#include "platform/PrivateFolder.h"

namespace {

constexpr const char* kWindowClass = "KESTRA_CLIENT_WIN_TRAWLIX";
constexpr const char* kActivate = "activate\n";
constexpr const char* kDone = "done\n";
constexpr std::chrono::milliseconds kConnectLimit(1000);
constexpr std::chrono::milliseconds kAnswerLimit(3000);
constexpr std::chrono::milliseconds kLockLimit(5000);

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
    : QObject(pParent), m_strMarkerPath(std::move(strMarkerPath)) {}

QvSingleInstance::~QvSingleInstance() {
    if (!m_listener.IsOpen())
        return;
    // Unwatched before the socket closes, and the socket closed before its file goes.
    delete m_pListenNotifier;
    m_listener = qv::platform::LocalSocket();
    qv::platform::RemoveFile(QFile::encodeName(m_strMarkerPath).constData());
}

QvInstanceRole QvSingleInstance::Acquire() {
    // No safe place for a marker: this start runs on its own rather than ask a stranger.
    if (m_strMarkerPath.isEmpty())
        return QvInstanceRole::First;
    // Two starts at once must not both find no one and both take the marker. Without the lock
    // (a stuck holder) the start goes on rather than never showing a window.
    const QByteArray path = QFile::encodeName(m_strMarkerPath);
    const qv::platform::FileLock lock(path.toStdString() + ".lock", kLockLimit);
    if (AskRunningInstance())
        return QvInstanceRole::Second;
    // Nobody answered: whatever socket file is there was left by a crash.
    qv::platform::RemoveFile(path.constData());
    m_listener = qv::platform::LocalSocket::Listen(path.toStdString());
    if (m_listener.IsOpen()) {
        m_pListenNotifier =
            new QSocketNotifier(m_listener.Descriptor(), QSocketNotifier::Read, this);
        connect(m_pListenNotifier, &QSocketNotifier::activated, this,
                &QvSingleInstance::OnNewConnection);
    }
    return QvInstanceRole::First;
}

bool QvSingleInstance::AskRunningInstance() {
    const qv::platform::LocalSocket socket = qv::platform::LocalSocket::Connect(
        QFile::encodeName(m_strMarkerPath).toStdString(), kConnectLimit);
    if (!socket.IsOpen())
        return false;
    // The answer only tells that the request arrived; the running one is there either way.
    if (socket.Send(kActivate, kConnectLimit))
        socket.ReceiveLine(kAnswerLimit);
    return true;
}

void QvSingleInstance::OnNewConnection() {
    for (qv::platform::LocalSocket peer = m_listener.Accept(); peer.IsOpen();
         peer = m_listener.Accept()) {
        Answer(std::move(peer));
    }
}

void QvSingleInstance::Answer(qv::platform::LocalSocket peer) {
    // What one request has brought so far; it lives as long as the notifier's connection.
    struct Request {
        qv::platform::LocalSocket socket;
        std::string strReceived;
    };
    auto pRequest = std::make_shared<Request>(Request{std::move(peer), {}});
    auto* pNotifier =
        new QSocketNotifier(pRequest->socket.Descriptor(), QSocketNotifier::Read, this);
    connect(pNotifier, &QSocketNotifier::activated, this, [this, pNotifier, pRequest] {
        const bool bOpen = pRequest->socket.ReadWaiting(pRequest->strReceived);
        const std::size_t nEnd = pRequest->strReceived.find('\n');
        if (nEnd == std::string::npos && bOpen)
            return;
        // Once, whatever came: a start that went away before its line gets no answer.
        pNotifier->setEnabled(false);
        if (nEnd != std::string::npos) {
            if (pRequest->strReceived.compare(0, nEnd + 1, kActivate) == 0 &&
                m_pActivator != nullptr) {
                m_pActivator->ActivateInstance();
            }
            pRequest->socket.Send(kDone, kAnswerLimit);
        }
        // The request's socket closes once the notifier, and with it this connection, is gone.
        pNotifier->deleteLater();
    });
}
