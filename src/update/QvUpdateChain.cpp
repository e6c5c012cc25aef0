/*
 * Sends the version check and routes the replies of the whole update chain. A click starts a
 * numbered chain, SubmitForm posts its request, and the client later calls HttpResultCallback,
 * which hands over to OnResult. There m_reqIndices tells which step the reply belongs to, and the
 * step's handler may submit the next request under the same chain number. Handlers run inside the
 * client's callback, so the delegate pointer is atomic and the request bookkeeping has its own
 * lock.
 */
#include "update/QvUpdateChain.h"

#include <string>

#include "foundation/CQvLogMng.h"
#include "foundation/CQvWinUtilFunc.h"
#include "http/QvHttpClient.h"
#include "jsonstore/QvJsonText.h"
#include "update/QvUpdateReply.h"

// With the self-update, the members of the later steps are complete here.
#if QV_SELF_UPDATE
#include "update/QvInstallRun.h"
#endif

namespace {

constexpr int kDataTypeForm = 4;
constexpr int kDataTypeFile = 3;
constexpr int kReqTypeGet = 0;

}  // namespace

QvUpdateChain::QvUpdateChain(QvHttpClient& client, const CQvDirMng& dirs,
                             const QvUpdateSettings& settings)
    : m_client(client), m_dirs(dirs), m_settings(settings) {}

QvUpdateChain::~QvUpdateChain() = default;

void QvUpdateChain::AddSessions(QvHttpClient& client, const QvUpdateSettings& settings) {
    client.SetDownloadLimitMb(settings.nDownloadLimitMb);
    client.AddSession(kAppSession, settings.AppBaseUrl());
    client.AddSession(kFileSession, settings.FileBaseUrl());
}

// The line goes to Trace as an argument and not as the format, because it can hold server text
// with percent signs in it. The delegate is loaded once into a local, so the null test and the
// call see the same pointer.
void QvUpdateChain::LogLine(const QvString& strLine) {
    CQvLogMng::GetInstance()->Trace(u"%s", strLine);
    if (IQvUpdateChainDelegate* pDelegate = m_pDelegate.load())
        pDelegate->onLog(strLine);
}

// Without a delegate the answer is no, so a chain that nobody watches never goes on to a download.
bool QvUpdateChain::Ask(const char16_t* szText) {
    IQvUpdateChainDelegate* pDelegate = m_pDelegate.load();
    return pDelegate != nullptr && pDelegate->onAskYesNo(QvString(szText), QvString(u""));
}

void QvUpdateChain::Show(const QvString& strText, QvUpdateMessage eKind) {
    if (IQvUpdateChainDelegate* pDelegate = m_pDelegate.load())
        pDelegate->onShowMessage(strText, QvString(u""), eKind);
}

void QvUpdateChain::OnCheckLastVersion() {
#if QV_SELF_UPDATE
    // Tested before BeginChain, which would forget the index of the running download and leave its
    // reply without a step.
    if (m_bInstalling.load()) {
        Log(u"An update is being downloaded or installed: the click starts nothing.");
        return;
    }
#endif
    Json::Value document(Json::objectValue);
    document["appname"] = "QvTrawlix";
    document["appos"] = "Window";
    document["appversion"] = CQvWinUtilFunc::GetInstance()->GetAppVersion().ToUtf8String();
    SubmitForm(QvUpdateStep::VersionCheck, m_reqIndices.BeginChain(), u"appverchk", document);
}

void QvUpdateChain::SubmitForm(QvUpdateStep eStep, int nChain, const char16_t* szCmd,
                               const Json::Value& input) {
    QvMap<int, QvString> cmd;
    cmd.SetAt(0, QvString(szCmd));
    QvMap<int, QvString> inputField;
    inputField.SetAt(1, qv::FromUtf8(qv::WriteCompactJson(input)));
    QvHttpFormData form;
    form.SetAt(QvString(u"cmd"), cmd);
    form.SetAt(QvString(u"input"), inputField);
    // Announced before the request is posted, so that a reply that overtakes the returned index
    // waits in Route. If a newer click has taken over, for example while the user was still
    // answering the question, nothing is sent.
    if (!m_reqIndices.BeginSubmit(eStep, nChain))
        return;
    const int nReqIdx =
        m_client.PostFormRequest(kAppSession, QvString(u"appversion"), QvString(u""), form,
                                 QvString(u""), &QvUpdateChain::HttpResultCallback, this);
    // Needed after every successful BeginSubmit, even when the index is -1: it releases replies
    // waiting in Route and takes a request that will get no reply off the count.
    m_reqIndices.EndSubmit(eStep, nChain, nReqIdx);
}

void QvUpdateChain::HttpResultCallback(void* pUserData, int nReqType, int nDataType,
                                       const char16_t* szReqInfo, int nReqInfoLen, int nProgress,
                                       const unsigned char*, int, const void* pRecvData,
                                       int nRecvLen) {
    // The cast holds because both places that submit a request pass this as the user data.
    static_cast<QvUpdateChain*>(pUserData)->OnResult(
        nReqType, nDataType, QvString(szReqInfo, nReqInfoLen), nProgress, pRecvData, nRecvLen);
}

// Handles both final replies (nProgress 0) and progress reports. Only a final reply uses up its
// index and lowers the count of outstanding replies, and it lowers the count even when the request
// info does not parse; otherwise WaitUntilIdle would never return.
void QvUpdateChain::OnResult(int nReqType, int nDataType, const QvString& strReqInfo, int nProgress,
                             const void* pRecvData, int nRecvLen) {
    Log(u"RequestRet ^%s^", strReqInfo);
    Json::Value reqInfo;
    const bool bParsed = qv::ParseJson(strReqInfo.ToUtf8String(), reqInfo);
    const Json::Value& reqIdx = qv::Member(reqInfo, "reqidx");
    // A missing or non-integer index becomes -1, which Route matches to no step.
    const int nReqIdx = reqIdx.isInt() ? reqIdx.asInt() : -1;
    const bool bFileGet = nReqType == kReqTypeGet && nDataType == kDataTypeFile;
    if (!bParsed)
        Log(u"Json Parse False!!!!");
    if (nProgress == 0) {
        if (bParsed) {
            const QvUpdateRoute route = m_reqIndices.Route(nReqIdx, bFileGet, true);
            if (route.eStep == QvUpdateStep::VersionCheck)
                OnVersionCheckReply(nDataType, pRecvData, nRecvLen, route.nChain);
            else
                OnLaterStep(route, 0, nDataType, reqInfo, pRecvData, nRecvLen);
        }
        // Last: once the count of outstanding replies reaches 0 the chain may go away.
        m_reqIndices.ReplyDone();
        return;
    }
    if (!bParsed)
        return;
    // In a progress report nRecvLen carries the percentage and not a length, so no data pointer is
    // passed on.
    Log(u"DOWNLOADING Contents %d Percent", nRecvLen);
    OnLaterStep(m_reqIndices.Route(nReqIdx, bFileGet, false), 1, nDataType, reqInfo, nullptr,
                nRecvLen);
}

// A numeric code is accepted but written out without padding: a JSON number 1 becomes "1", which
// does not equal "0001" and ends in the caller's failure box.
bool QvUpdateChain::ReadReplyCode(int nDataType, const void* pRecvData, int nRecvLen,
                                  const char16_t* szLogFormat, Json::Value& reply,
                                  std::string& strCode) {
    if (nDataType != kDataTypeForm)
        return false;
    QvString strText;
    const bool bParsed = qv::ParseReply(pRecvData, nRecvLen, strText, reply);
    Log(szLogFormat, strText);
    return bParsed && qv::TextOf(qv::Member(reply, "msgcode"), strCode);
}

void QvUpdateChain::OnVersionCheckReply(int nDataType, const void* pRecvData, int nRecvLen,
                                        int nChain) {
    Json::Value reply;
    std::string strCode;
    if (!ReadReplyCode(nDataType, pRecvData, nRecvLen, u"[AppVersionCheck] RecvData ^%s^", reply,
                       strCode)) {
        // A reply without a readable code ends the chain with no message box; a reply of the form
        // type has at least been logged.
        return;
    }
    if (strCode == "0000") {
        Log(u"Recently Version..");
        Show(QvString(u"This program is the latest version."), QvUpdateMessage::InformationOk);
    } else if (strCode == "0001") {
        OnNewerVersion(nChain);
    } else {
        Show(qv::FormatCodeMessage(u"[%s] %s\nUpdate version can not be checked!!", reply, strCode),
             QvUpdateMessage::ExclamationOk);
    }
}
