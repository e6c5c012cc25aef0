// The version check and self-update: requests to the application and file servers, their
// replies, the installer's signature check, its start and the close of the application.
#pragma once

#include <json/json.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "foundation/QvString.h"
#include "update/IQvUpdateChainDelegate.h"
#include "update/QvUpdateReqIndices.h"
#include "update/QvUpdateSettings.h"

class CQvDirMng;
class QvHttpClient;
class QvInstallRun;

class QvUpdateChain {
public:
    static constexpr int kAppSession = 1;
    static constexpr int kFileSession = 3;
    // The box of every failure once the installer was asked for.
    static constexpr const char16_t* kExecutionFailed =
        u"Installation file execution failed. Please update again!!";
    // Whether this build downloads and starts a newer installer (QV_SELF_UPDATE). Without it a
    // package manager owns the copy, and a newer version is only named, with this box.
    static constexpr bool kSelfUpdate = QV_SELF_UPDATE != 0;
    static constexpr const char16_t* kUpdatedByPackageManager =
        u"An updated version exists.\nThis copy is updated through the system's package manager.";

    // client and dirs outlive the chain. Replies must not arrive after the chain is gone:
    // a front end waits with WaitUntilIdle or keeps the chain until the process ends.
    QvUpdateChain(QvHttpClient& client, const CQvDirMng& dirs, const QvUpdateSettings& settings);
    QvUpdateChain(const QvUpdateChain&) = delete;
    QvUpdateChain& operator=(const QvUpdateChain&) = delete;
    virtual ~QvUpdateChain();

    // Not owned; set right after construction.
    void SetDelegate(IQvUpdateChainDelegate* pDelegate) { m_pDelegate.store(pDelegate); }

    // Session 1, the application server, and session 3, the file server; called by the front
    // end at start-up, before the first click.
    static void AddSessions(QvHttpClient& client, const QvUpdateSettings& settings);

    // Whether the chain can do what a click may lead to; false with the reason. With the
    // self-update that is installing: the settings and a download folder of this account's
    // alone. A front end that may install asks before the click, so that nothing is fetched
    // for nothing. Without the self-update only the version check is sent: always true.
    bool IsReady(std::string& error) const;

    // The click on "Check App Last Version": a new chain begins with the version check, unless
    // an installer is being downloaded or run.
    void OnCheckLastVersion();

    // True once no reply of any chain is still to come and no handler runs.
    bool WaitUntilIdle(std::chrono::milliseconds limit) {
        return m_reqIndices.WaitUntilIdle(limit);
    }
    void WaitUntilIdle() { m_reqIndices.WaitUntilIdle(); }

    // The callback of every request of the chain; pUserData is the chain.
    static void HttpResultCallback(void* pUserData, int nReqType, int nDataType,
                                   const char16_t* szReqInfo, int nReqInfoLen, int nProgress,
                                   const unsigned char* pSendData, int nSendLen,
                                   const void* pRecvData, int nRecvLen);

private:
    void OnResult(int nReqType, int nDataType, const QvString& strReqInfo, int nProgress,
                  const void* pRecvData, int nRecvLen);
    // Logs a form reply's text with szLogFormat and reads its "msgcode"; false when the reply
    // is not a form reply, does not parse or carries no code.
    bool ReadReplyCode(int nDataType, const void* pRecvData, int nRecvLen,
                       const char16_t* szLogFormat, Json::Value& reply, std::string& strCode);
    void OnVersionCheckReply(int nDataType, const void* pRecvData, int nRecvLen, int nChain);
    void SubmitForm(QvUpdateStep eStep, int nChain, const char16_t* szCmd,
                    const Json::Value& input);

    // What follows the version check, in the self-update's steps or in a package manager's
    // build: the "0001" reply, and every reply (nProgress 0) or progress report (1) that is
    // not the version check's.
    void OnNewerVersion(int nChain);
    void OnLaterStep(QvUpdateRoute route, int nProgress, int nDataType, const Json::Value& reqInfo,
                     const void* pRecvData, int nRecvLen);
#if QV_SELF_UPDATE
    void OnSetupFileUrlReply(int nDataType, const void* pRecvData, int nRecvLen, int nChain);
    void OnSetupFileDownload(int nProgress, const Json::Value& reqInfo, const void* pRecvData,
                             int nRecvLen);
    void RequestSetupFileUrl(int nChain);
    void DownloadSetupFile(const QvString& strFileUrl, int nChain);
    // The downloaded file checked, run and removed; false with the reason.
    bool Install(const Json::Value& reqInfo, const void* pRecvData, int nRecvLen,
                 std::string& strWhy);
    void EndInstall();
    std::string DownloadFolder() const;
    void ReportExecutionFailed();
#endif

    bool Ask(const char16_t* szText);
    void Show(const QvString& strText, QvUpdateMessage eKind);
    template <typename... Args>
    void Log(const char16_t* szFormat, const Args&... args) {
        QvString strLine;
        strLine.Format(szFormat, args...);
        LogLine(strLine);
    }
    // To the log manager and the front end.
    void LogLine(const QvString& strLine);

    QvHttpClient& m_client;
    const CQvDirMng& m_dirs;
    const QvUpdateSettings m_settings;
    std::atomic<IQvUpdateChainDelegate*> m_pDelegate{nullptr};
    QvUpdateReqIndices m_reqIndices;
#if QV_SELF_UPDATE
    // From the download's submission to the end of its installer's run; the run belongs to
    // the worker that handles the download's reply.
    std::atomic<bool> m_bInstalling{false};
    std::unique_ptr<QvInstallRun> m_pInstall;
#endif
};
