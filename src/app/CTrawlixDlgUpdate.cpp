// The main dialog's half of the version check: the two sessions, link 1012 and the update
// chain's calls, which come from the HTTP client's workers.
#include <QProgressBar>

#include "app/CTrawlixDlgDlg.h"
#include "controls/QvQtText.h"
#include "foundation/CQvDirMng.h"
#include "foundation/CQvLogMng.h"
#include "http/QvHttpClient.h"
#include "update/QvInstalledCopy.h"
#include "update/QvUpdateChain.h"
#include "update/QvUpdateSettings.h"

namespace {

// How long a closed dialog waits for replies still on their way.
constexpr std::chrono::seconds kReplyDrainLimit(2);

struct BoxLook {
    QvMsgButtons eButtons;
    QvMsgIcon eIcon;
};

BoxLook LookOf(QvUpdateMessage eKind) {
    switch (eKind) {
        case QvUpdateMessage::InformationOk:
            return {QvMsgButtons::Ok, QvMsgIcon::Information};
        case QvUpdateMessage::ExclamationOk:
            break;
        case QvUpdateMessage::ExclamationYesNo:
            return {QvMsgButtons::YesNo, QvMsgIcon::Exclamation};
    }
    return {QvMsgButtons::Ok, QvMsgIcon::Exclamation};
}

}  // namespace

void CTrawlixDlgDlg::RegisterUpdateSessions() {
    // A copy of its own: the path reads add what they miss as null members, and m_jsonEnv
    // is saved into the user's file.
    CQvJSONFileMng env;
    env.Load(QvString(kEnvFileName));
    QvUpdateSettings settings;
    std::string error;
    Json::Value installed;
    const bool bInstalled = qv::ReadInstalledConfig(installed);
    if (!LoadUpdateSettings(env, bInstalled ? &installed : nullptr, settings, error)) {
        m_strUpdateSettingsError = QString::fromStdString(error);
        CQvLogMng::GetInstance()->Trace(u"Update settings: %s",
                                        qv::ui::ToQvString(m_strUpdateSettingsError));
        return;
    }
    QvHttpClient& client = *QvHttpClient::GetInstance();
    QvUpdateChain::AddSessions(client, settings);
    m_pUpdateChain = std::make_unique<QvUpdateChain>(client, *CQvDirMng::GetInstance(), settings);
    m_pUpdateChain->SetDelegate(this);
    // A box opened inside the walk's event pump would halt the walk until it is answered;
    // the worker waits instead, and the box comes when the run is over.
    m_updateCalls.HoldCallsWhile([this] { return m_bSearching; });
}

void CTrawlixDlgDlg::OnCheckLastVersion() {
    // A chain that could not install what it finds fetches nothing: said before anything is.
    std::string error;
    if (m_pUpdateChain != nullptr && !m_pUpdateChain->IsReady(error))
        m_strUpdateSettingsError = QString::fromStdString(error);
    if (m_pUpdateChain == nullptr || !error.empty()) {
        ShowBox(QStringLiteral("The update settings of \"%1\" cannot be used: %2.\n"
                               "Update version can not be checked!!")
                    .arg(qv::ui::ToQString(std::u16string_view(kEnvFileName)),
                         m_strUpdateSettingsError),
                QvMsgButtons::Ok);
        return;
    }
    m_pUpdateChain->OnCheckLastVersion();
}

bool CTrawlixDlgDlg::IsUpdateIdle() const {
    return m_pUpdateChain == nullptr || m_pUpdateChain->WaitUntilIdle(std::chrono::milliseconds(0));
}

void CTrawlixDlgDlg::DetachUpdateChain() {
    if (m_pUpdateChain != nullptr)
        m_pUpdateChain->SetDelegate(nullptr);
    m_updateCalls.Close();
}

void CTrawlixDlgDlg::ReleaseUpdateChain() {
    DetachUpdateChain();
    if (m_pUpdateChain == nullptr || m_pUpdateChain->WaitUntilIdle(kReplyDrainLimit))
        return;
    // A request still running calls back into the chain when it ends, so the chain stays;
    // it no longer knows the dialog, and the process is ending.
    static_cast<void>(m_pUpdateChain.release());
}

bool CTrawlixDlgDlg::onAskYesNo(const QvString& strText, const QvString& strCaption) {
    const std::optional<QvMsgAnswer> eAnswer =
        m_updateCalls.Call<QvMsgAnswer>([this, strText, strCaption] {
            return ShowBox(qv::ui::ToQString(strText), qv::ui::ToQString(strCaption),
                           QvMsgButtons::YesNo, QvMsgIcon::Question);
        });
    return eAnswer == QvMsgAnswer::Yes;
}

void CTrawlixDlgDlg::onShowMessage(const QvString& strText, const QvString& strCaption,
                                   QvUpdateMessage eKind) {
    const BoxLook look = LookOf(eKind);
    // Waits for the answer, also where nobody reads it.
    m_updateCalls.Call<QvMsgAnswer>([this, strText, strCaption, look] {
        return ShowBox(qv::ui::ToQString(strText), qv::ui::ToQString(strCaption), look.eButtons,
                       look.eIcon);
    });
}

void CTrawlixDlgDlg::onDownloadStarted() {
    m_updateCalls.Post([this] {
        m_c.pProgress->show();
        m_c.pProgress->setRange(0, 100);
        m_c.pProgress->setValue(0);
    });
}

void CTrawlixDlgDlg::onDownloadProgress(int nPercent) {
    m_updateCalls.Post([this, nPercent] { m_c.pProgress->setValue(nPercent); });
}

void CTrawlixDlgDlg::onCloseApplication() {
    // Through the held-close rule: a walk is stopped first, a modal box answered first.
    m_updateCalls.Post([this] { RequestClose(); });
}
