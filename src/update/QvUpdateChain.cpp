#include "update/QvUpdateChain.h"

#include <string>
#include <string_view>

#include "foundation/CQvDirMng.h"
#include "foundation/CQvLogMng.h"
#include "foundation/CQvWinUtilFunc.h"
#include "foundation/QvPath.h"
#include "http/QvHttpClient.h"
#include "jsonstore/QvJsonText.h"
#include "platform/PrivateFolder.h"
#include "update/QvInstallRun.h"
#include "update/QvUpdateFileName.h"

namespace {

constexpr int kDataTypeForm = 4;
constexpr int kDataTypeFile = 3;
constexpr int kReqTypeGet = 0;
constexpr char16_t kDocumentRoot[] = u"/var/www/html/";
constexpr int kDocumentRootLen = 14;

QvString FromUtf8(const std::string& text) {
    QvString strText;
    strText.AssignUtf8(text.c_str(), static_cast<int>(text.size()));
    return strText;
}

// The member of an object, or null; never throws, whatever the value holds.
const Json::Value& Member(const Json::Value& value, const char* szKey) {
    static const Json::Value kNull;
    if (!value.isObject())
        return kNull;
    const Json::Value* pMember = value.find(szKey, szKey + std::char_traits<char>::length(szKey));
    return pMember != nullptr ? *pMember : kNull;
}

// The string value of a member: a text as it is, a number or truth value written out. False
// for a missing or null member, and for an object or array, which have no string value.
bool TextOf(const Json::Value& value, std::string& strText) {
    strText.clear();
    if (value.isString() || value.isNumeric() || value.isBool()) {
        strText = value.asString();
        return true;
    }
    return false;
}

bool ParseReply(const void* pRecvData, int nRecvLen, QvString& strText, Json::Value& reply) {
    strText =
        QvString(static_cast<const char16_t*>(pRecvData), pRecvData != nullptr ? nRecvLen : 0);
    return qv::ParseJson(strText.ToUtf8String(), reply);
}

QvString FormatCodeMessage(const char16_t* szFormat, const Json::Value& reply,
                           const std::string& strCode) {
    std::string strMsg;
    TextOf(Member(reply, "msg"), strMsg);
    QvString strText;
    strText.Format(szFormat, FromUtf8(strCode), FromUtf8(strMsg));
    return strText;
}

}  // namespace

QvUpdateChain::QvUpdateChain(QvHttpClient& client, const CQvDirMng& dirs,
                             const QvUpdateSettings& settings)
    : m_client(client), m_dirs(dirs), m_settings(settings) {}

QvUpdateChain::~QvUpdateChain() = default;

std::string QvUpdateChain::DownloadFolder() const {
    return qv::ToNativePath(m_dirs.GetModulePath(QvString(u"temp")));
}

bool QvUpdateChain::CanInstall(std::string& error) const {
    if (!CheckInstallSettings(m_settings, error))
        return false;
    const std::string folder = DownloadFolder();
    if (!qv::platform::EnsurePrivateFolder(folder.c_str())) {
        error = "the download folder \"" + folder + "\" is not yours alone with mode 0700";
        return false;
    }
    return true;
}

void QvUpdateChain::AddSessions(QvHttpClient& client, const QvUpdateSettings& settings) {
    client.SetDownloadLimitMb(settings.nDownloadLimitMb);
    client.AddSession(kAppSession, settings.AppBaseUrl());
    client.AddSession(kFileSession, settings.FileBaseUrl());
}

template <typename... Args>
void QvUpdateChain::Log(const char16_t* szFormat, const Args&... args) {
    QvString strLine;
    strLine.Format(szFormat, args...);
    CQvLogMng::GetInstance()->Trace(u"%s", strLine);
    if (IQvUpdateChainDelegate* pDelegate = m_pDelegate.load())
        pDelegate->onLog(strLine);
}

bool QvUpdateChain::Ask(const char16_t* szText) {
    IQvUpdateChainDelegate* pDelegate = m_pDelegate.load();
    return pDelegate != nullptr && pDelegate->onAskYesNo(QvString(szText), QvString(u""));
}

void QvUpdateChain::Show(const QvString& strText, QvUpdateMessage eKind) {
    if (IQvUpdateChainDelegate* pDelegate = m_pDelegate.load())
        pDelegate->onShowMessage(strText, QvString(u""), eKind);
}

void QvUpdateChain::OnCheckLastVersion() {
    if (m_bInstalling.load()) {
        Log(u"An update is being downloaded or installed: the click starts nothing.");
        return;
    }
    Json::Value document(Json::objectValue);
    document["appname"] = "QvTrawlix";
    document["appos"] = "Window";
    document["appversion"] = CQvWinUtilFunc::GetInstance()->GetAppVersion().ToUtf8String();
    SubmitForm(QvUpdateStep::VersionCheck, m_reqIndices.BeginChain(), u"appverchk", document);
}

void QvUpdateChain::RequestSetupFileUrl(int nChain) {
    Json::Value document(Json::objectValue);
    document["appname"] = "QvRouter";
    document["appos"] = "Window";
    SubmitForm(QvUpdateStep::SetupFileUrl, nChain, u"appfileurl", document);
}

void QvUpdateChain::SubmitForm(QvUpdateStep eStep, int nChain, const char16_t* szCmd,
                               const Json::Value& input) {
    QvMap<int, QvString> cmd;
    cmd.SetAt(0, QvString(szCmd));
    QvMap<int, QvString> inputField;
    inputField.SetAt(1, FromUtf8(qv::WriteCompactJson(input)));
    QvHttpFormData form;
    form.SetAt(QvString(u"cmd"), cmd);
    form.SetAt(QvString(u"input"), inputField);
    if (!m_reqIndices.BeginSubmit(eStep, nChain))
        return;
    const int nReqIdx =
        m_client.PostFormRequest(kAppSession, QvString(u"appversion"), QvString(u""), form,
                                 QvString(u""), &QvUpdateChain::HttpResultCallback, this);
    m_reqIndices.EndSubmit(eStep, nChain, nReqIdx);
}

void QvUpdateChain::HttpResultCallback(void* pUserData, int nReqType, int nDataType,
                                       const char16_t* szReqInfo, int nReqInfoLen, int nProgress,
                                       const unsigned char*, int, const void* pRecvData,
                                       int nRecvLen) {
    static_cast<QvUpdateChain*>(pUserData)->OnResult(
        nReqType, nDataType, QvString(szReqInfo, nReqInfoLen), nProgress, pRecvData, nRecvLen);
}

void QvUpdateChain::OnResult(int nReqType, int nDataType, const QvString& strReqInfo, int nProgress,
                             const void* pRecvData, int nRecvLen) {
    Log(u"RequestRet ^%s^", strReqInfo);
    Json::Value reqInfo;
    const bool bParsed = qv::ParseJson(strReqInfo.ToUtf8String(), reqInfo);
    const Json::Value& reqIdx = Member(reqInfo, "reqidx");
    const int nReqIdx = reqIdx.isInt() ? reqIdx.asInt() : -1;
    const bool bFileGet = nReqType == kReqTypeGet && nDataType == kDataTypeFile;
    if (!bParsed)
        Log(u"Json Parse False!!!!");
    if (nProgress == 0) {
        if (bParsed)
            OnFinalResult(m_reqIndices.Route(nReqIdx, bFileGet, true), nDataType, reqInfo,
                          pRecvData, nRecvLen);
        // Last: once the count of outstanding replies reaches 0 the chain may go away.
        m_reqIndices.ReplyDone();
        return;
    }
    if (!bParsed)
        return;
    Log(u"DOWNLOADING Contents %d Percent", nRecvLen);
    if (m_reqIndices.Route(nReqIdx, bFileGet, false).eStep == QvUpdateStep::Download)
        OnSetupFileDownload(1, reqInfo, nullptr, nRecvLen);
}

void QvUpdateChain::OnFinalResult(QvUpdateRoute route, int nDataType, const Json::Value& reqInfo,
                                  const void* pRecvData, int nRecvLen) {
    switch (route.eStep) {
        case QvUpdateStep::VersionCheck:
            OnVersionCheckReply(nDataType, reqInfo, pRecvData, nRecvLen, route.nChain);
            break;
        case QvUpdateStep::SetupFileUrl:
            OnSetupFileUrlReply(nDataType, reqInfo, pRecvData, nRecvLen, route.nChain);
            break;
        case QvUpdateStep::Download:
            OnSetupFileDownload(0, reqInfo, pRecvData, nRecvLen);
            break;
        case QvUpdateStep::None:
            break;
    }
}

bool QvUpdateChain::ReadReplyCode(int nDataType, const void* pRecvData, int nRecvLen,
                                  const char16_t* szLogFormat, Json::Value& reply,
                                  std::string& strCode) {
    if (nDataType != kDataTypeForm)
        return false;
    QvString strText;
    const bool bParsed = ParseReply(pRecvData, nRecvLen, strText, reply);
    Log(szLogFormat, strText);
    return bParsed && TextOf(Member(reply, "msgcode"), strCode);
}

void QvUpdateChain::OnVersionCheckReply(int nDataType, const Json::Value&, const void* pRecvData,
                                        int nRecvLen, int nChain) {
    Json::Value reply;
    std::string strCode;
    if (!ReadReplyCode(nDataType, pRecvData, nRecvLen, u"[AppVersionCheck] RecvData ^%s^", reply,
                       strCode)) {
        return;
    }
    if (strCode == "0000") {
        Log(u"Recently Version..");
        Show(QvString(u"This program is the latest version."), QvUpdateMessage::InformationOk);
    } else if (strCode == "0001") {
        if (Ask(u"An updated version exists. Do you want to update?"))
            RequestSetupFileUrl(nChain);
    } else {
        Show(FormatCodeMessage(u"[%s] %s\nUpdate version can not be checked!!", reply, strCode),
             QvUpdateMessage::ExclamationOk);
    }
}

void QvUpdateChain::OnSetupFileUrlReply(int nDataType, const Json::Value&, const void* pRecvData,
                                        int nRecvLen, int nChain) {
    Json::Value reply;
    std::string strCode;
    if (!ReadReplyCode(nDataType, pRecvData, nRecvLen, u"[AppFileURL] RecvData ^%s^", reply,
                       strCode)) {
        return;
    }
    if (strCode != "0000") {
        Show(FormatCodeMessage(u"[%s] %s\nNew SetupFile URL Not Found!!", reply, strCode),
             QvUpdateMessage::ExclamationOk);
        return;
    }
    std::string strFileUrl;
    TextOf(Member(Member(Member(reply, "output"), "outblk1"), "fileurl"), strFileUrl);
    DownloadSetupFile(FromUtf8(strFileUrl), nChain);
}

void QvUpdateChain::DownloadSetupFile(const QvString& strFileUrl, int nChain) {
    const int nAt = strFileUrl.Find(kDocumentRoot);
    if (nAt < 0) {
        Show(QvString(u"The file path is not valid!!"), QvUpdateMessage::ExclamationYesNo);
        return;
    }
    QvArray<QvString> arrFilePath;
    arrFilePath.Add(strFileUrl.Mid(nAt + kDocumentRootLen));
    // One download and one installer at a time.
    if (m_bInstalling.exchange(true)) {
        Log(u"An update is being downloaded or installed: the click starts nothing.");
        return;
    }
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
    const int nReqIdx =
        m_client.GetFileDownload(kFileSession, arrFilePath, QvString(u""), QvString(u""),
                                 &QvUpdateChain::HttpResultCallback, this, m_pInstall.get());
    // Before the index is published, so no progress report can come ahead of the bar.
    if (nReqIdx != -1) {
        if (IQvUpdateChainDelegate* pDelegate = m_pDelegate.load())
            pDelegate->onDownloadStarted();
    } else {
        EndInstall();
    }
    m_reqIndices.EndSubmit(QvUpdateStep::Download, nChain, nReqIdx);
}

void QvUpdateChain::EndInstall() {
    m_pInstall.reset();
    m_bInstalling.store(false);
}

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
        Log(u"The update was not installed: %s", FromUtf8(strWhy));
        ReportExecutionFailed();
        return;
    }
    Log(u"Execute Success!!");
    if (IQvUpdateChainDelegate* pDelegate = m_pDelegate.load())
        pDelegate->onCloseApplication();
}

bool QvUpdateChain::Install(const Json::Value& reqInfo, const void* pRecvData, int nRecvLen,
                            std::string& strWhy) {
    // A failed download hands over its error document instead of the count of the file.
    if (m_pInstall == nullptr || pRecvData != nullptr || nRecvLen <= 0) {
        strWhy = "the download failed";
        return false;
    }
    std::string strUrl;
    TextOf(Member(reqInfo, "baseurl"), strUrl);
    const QvString strFileName = qv::SetupFileNameOf(FromUtf8(strUrl));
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
