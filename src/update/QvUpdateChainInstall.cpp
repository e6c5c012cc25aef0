// The update chain's steps after the version check in a build with the self-update: the
// question, the installer's location, its download into the private "temp", its check, the
// elevated start and the close.
#include <string>

#include "foundation/CQvDirMng.h"
#include "foundation/QvPath.h"
#include "http/QvHttpClient.h"
#include "platform/PrivateFolder.h"
#include "update/QvInstallRun.h"
#include "update/QvUpdateChain.h"
#include "update/QvUpdateFileName.h"
#include "update/QvUpdateReply.h"

namespace {

// The server's file location is expected to contain this folder. The length counts the 14
// characters including the last slash, so the two constants must change together.
constexpr char16_t kDocumentRoot[] = u"/var/www/html/";
constexpr int kDocumentRootLen = 14;

}  // namespace

std::string QvUpdateChain::DownloadFolder() const {
    return qv::ToNativePath(m_dirs.GetModulePath(QvString(u"temp")));
}

// The settings are checked first, so a bad setting is reported before the download folder is
// touched.
bool QvUpdateChain::IsReady(std::string& error) const {
    if (!CheckInstallSettings(m_settings, error))
        return false;
    const std::string folder = DownloadFolder();
    if (!qv::platform::EnsurePrivateFolder(folder.c_str())) {
        error = "the download folder \"" + folder + "\" is not yours alone with mode 0700";
        return false;
    }
    return true;
}

// The question is asked inside the reply's handler, so the chain stays busy until it is answered.
// A no simply ends the chain, and a yes given after a newer click is dropped by BeginSubmit.
void QvUpdateChain::OnNewerVersion(int nChain) {
    if (Ask(u"An updated version exists. Do you want to update?"))
        RequestSetupFileUrl(nChain);
}

// The download gets its progress reports as well as its final reply, while the location request is
// handled only when final. A reply of a forgotten chain arrives as None and is ignored.
void QvUpdateChain::OnLaterStep(QvUpdateRoute route, int nProgress, int nDataType,
                                const Json::Value& reqInfo, const void* pRecvData, int nRecvLen) {
    if (route.eStep == QvUpdateStep::Download)
        OnSetupFileDownload(nProgress, reqInfo, pRecvData, nRecvLen);
    else if (route.eStep == QvUpdateStep::SetupFileUrl && nProgress == 0)
        OnSetupFileUrlReply(nDataType, pRecvData, nRecvLen, route.nChain);
}

void QvUpdateChain::RequestSetupFileUrl(int nChain) {
    Json::Value document(Json::objectValue);
    document["appname"] = "QvRouter";
    document["appos"] = "Window";
    SubmitForm(QvUpdateStep::SetupFileUrl, nChain, u"appfileurl", document);
}

void QvUpdateChain::OnSetupFileUrlReply(int nDataType, const void* pRecvData, int nRecvLen,
                                        int nChain) {
    Json::Value reply;
    std::string strCode;
    if (!ReadReplyCode(nDataType, pRecvData, nRecvLen, u"[AppFileURL] RecvData ^%s^", reply,
                       strCode)) {
        return;
    }
    if (strCode != "0000") {
        Show(qv::FormatCodeMessage(u"[%s] %s\nNew SetupFile URL Not Found!!", reply, strCode),
             QvUpdateMessage::ExclamationOk);
        return;
    }
    std::string strFileUrl;
    // If any level is missing, Member yields null for the rest of the path and strFileUrl stays
    // empty, which DownloadSetupFile then reports as an invalid path.
    qv::TextOf(qv::Member(qv::Member(qv::Member(reply, "output"), "outblk1"), "fileurl"),
               strFileUrl);
    DownloadSetupFile(qv::FromUtf8(strFileUrl), nChain);
}

// Claims the single install slot, creates the run that belongs to the download, and submits the
// request. Each exit after the claim but before a request is under way must call EndInstall, or
// every later click would be refused.
void QvUpdateChain::DownloadSetupFile(const QvString& strFileUrl, int nChain) {
    const int nAt = strFileUrl.Find(kDocumentRoot);
    if (nAt < 0) {
        Show(QvString(u"The file path is not valid!!"), QvUpdateMessage::ExclamationYesNo);
        return;
    }
    QvArray<QvString> arrFilePath;
    // Only the part below the document root is requested: "/var/www/html/app/Setup.exe" is found
    // at 0, and Mid(14) leaves "app/Setup.exe", without a leading slash.
    arrFilePath.Add(strFileUrl.Mid(nAt + kDocumentRootLen));
    // One download and one installer at a time.
    if (m_bInstalling.exchange(true)) {
        Log(u"An update is being downloaded or installed: the click starts nothing.");
        return;
    }
    // Created only once the flag is taken, so no second caller can replace the run while a
    // download is using it.
    m_pInstall = std::make_unique<QvInstallRun>(m_settings, DownloadFolder());
    if (!m_pInstall->IsReady()) {
        EndInstall();
        Log(u"No file for the download can be made in <%s>", qv::FromNativePath(DownloadFolder()));
        ReportExecutionFailed();
        return;
    }
    if (!m_reqIndices.BeginSubmit(QvUpdateStep::Download, nChain)) {
        EndInstall();
        return;
    }
    // The request gets a raw pointer to the run, which therefore has to live until the final
    // reply; on success EndInstall is left to that reply's handler.
    const int nReqIdx =
        m_client.GetFileDownload(kFileSession, arrFilePath, QvString(u""), QvString(u""),
                                 &QvUpdateChain::HttpResultCallback, this, m_pInstall.get());
    // Before the index is published, so no progress report can come ahead of the bar.
    if (nReqIdx != -1) {
        if (IQvUpdateChainDelegate* pDelegate = m_pDelegate.load())
            pDelegate->onDownloadStarted();
    } else {
        // No reply will come for -1, so the slot is freed here instead of in OnSetupFileDownload.
        EndInstall();
    }
    m_reqIndices.EndSubmit(QvUpdateStep::Download, nChain, nReqIdx);
}

void QvUpdateChain::EndInstall() {
    // The run is destroyed before the flag falls. In the other order, a new download could store
    // its own run in m_pInstall and have it destroyed here.
    m_pInstall.reset();
    m_bInstalling.store(false);
}

// Progress reports only move the bar. The final reply installs synchronously in this call, frees
// the slot whatever the result, and then either reports the failure or asks the front end to
// close.
void QvUpdateChain::OnSetupFileDownload(int nProgress, const Json::Value& reqInfo,
                                        const void* pRecvData, int nRecvLen) {
    if (nProgress == 1) {
        if (IQvUpdateChainDelegate* pDelegate = m_pDelegate.load())
            pDelegate->onDownloadProgress(nRecvLen);
        return;
    }
    std::string strWhy;
    const bool bInstalled = Install(reqInfo, pRecvData, nRecvLen, strWhy);
    // The file is gone again, and the next click may start a chain.
    EndInstall();
    if (!bInstalled) {
        Log(u"The update was not installed: %s", qv::FromUtf8(strWhy));
        ReportExecutionFailed();
        return;
    }
    Log(u"Execute Success!!");
    if (IQvUpdateChainDelegate* pDelegate = m_pDelegate.load())
        pDelegate->onCloseApplication();
}

// Sorts out a failed download and derives the file name before the run is asked to install. Each
// false sets strWhy, which the caller logs, while the user sees only the general failure box.
bool QvUpdateChain::Install(const Json::Value& reqInfo, const void* pRecvData, int nRecvLen,
                            std::string& strWhy) {
    // A failed download hands over its error document instead of the count of the file.
    if (m_pInstall == nullptr || pRecvData != nullptr || nRecvLen <= 0) {
        strWhy = "the download failed";
        return false;
    }
    std::string strUrl;
    qv::TextOf(qv::Member(reqInfo, "baseurl"), strUrl);
    // The name comes from the URL of the request and is reduced to its last segment, so a path
    // inside it cannot lead out of the download folder.
    const QvString strFileName = qv::SetupFileNameOf(qv::FromUtf8(strUrl));
    if (strFileName.IsEmpty()) {
        strWhy = "the download URL names no file";
        return false;
    }
    return m_pInstall->Install(qv::ToNativePath(strFileName), strWhy);
}

void QvUpdateChain::ReportExecutionFailed() {
    Log(u"Installation file execution failed. Please update again.");
    Show(QvString(kExecutionFailed), QvUpdateMessage::ExclamationYesNo);
}
