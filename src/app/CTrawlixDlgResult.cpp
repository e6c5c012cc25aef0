// The main dialog's side of the result window: the "Result" button, docking below the frame,
// the window's part in a search run, and the texts its operations report.
#include <QTimer>
#include <chrono>

#include "app/CTrawlixDlgDlg.h"
#include "appcore/QvStatusMarkup.h"
#include "foundation/CQvLogMng.h"
#include "foundation/CQvWinUtilFunc.h"
#include "foundation/IQvUiHost.h"
#include "platform/LocalClock.h"
#include "result/QvResultListDocument.h"
#include "resultwnd/CQvResultSubWnd.h"

using namespace qv::app;

namespace {

constexpr int kLineNotify1 = kIdStatusFirst + 3;
constexpr int kLineNotify2 = kIdStatusFirst + 4;

}  // namespace

void CTrawlixDlgDlg::OnResultButton() {
    CQvLogMng* pLog = CQvLogMng::GetInstance();
    if (m_pResultWnd == nullptr) {
        m_pResultWnd = new CQvResultSubWnd(this);
        m_pResultWnd->SetDelegate(this);
        // The window manager leaves the focus where it is; the dialog keeps it.
        m_pResultWnd->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    const bool bHasWindow = m_pResultWnd->internalWinId() != 0;
    pLog->Trace(u"SubWindow[Hwnd=%s]", bHasWindow ? u"NotNULL" : u"NULL");
    if (bHasWindow) {
        pLog->Trace(u"Visible SubWindow Check Start!!");
        if (m_pResultWnd->isVisible()) {
            pLog->Trace(u"Hide SubWindow!!");
            m_pResultWnd->hide();
        } else {
            pLog->Trace(u"Show SubWindow!!");
            m_pResultWnd->show();
            ReturnFocus();
        }
        pLog->Trace(u"Visible SubWindow Check End!!");
        return;
    }
    const QRect frame = WindowRect();
    const std::string strDocument =
        QvResultListDocument::WriteCreationForm(frame.width(), arrFileResult, arrDirResult);
    m_pResultWnd->CreateSubWnd(this, strDocument.c_str(), 0, frame.left(),
                               frame.top() + frame.height());
    pLog->Trace(u"Create SubWindow!!");
    ReturnFocus();
}

void CTrawlixDlgDlg::ReturnFocus() {
    activateWindow();
}

void CTrawlixDlgDlg::DockResultWindow(const QRect& frame) {
    if (m_pResultWnd == nullptr)
        return;
    m_pResultWnd->setGeometry(frame.left(), frame.top() + frame.height(), frame.width(),
                              QvResultListDocument::kCreationHeight);
}

void CTrawlixDlgDlg::BeginResultWindowBusy() {
    if (m_pResultWnd != nullptr)
        m_pResultWnd->SetBusy(true);
}

void CTrawlixDlgDlg::UpdateResultWindow() {
    if (m_pResultWnd == nullptr)
        return;
    SetStatus(kLineNotify1, QvString(u"The result list is being updated."), false,
              qv::kStatusProgress);
    CQvWinUtilFunc::GetInstance()->PumpMessages();
    m_pResultWnd->UpdateSubWnd(
        QvResultListDocument::WriteUpdateForm(arrFileResult, arrDirResult).c_str());
    SetStatus(kLineNotify1, QvString(u"The result list has been updated."), false,
              qv::kStatusProgress);
    m_pControls->setEnabled(true);
    m_pResultWnd->SetBusy(false);
}

void CTrawlixDlgDlg::onNotifyEvent(const char16_t* szEventName, const char16_t* szParam1,
                                   const char16_t* szParam2) {
    CQvLogMng::GetInstance()->Trace(u"onNotifyEvent:[szEventName:%s, szParam1:%s, szParam2:%s]",
                                    szEventName, szParam1, szParam2);
    m_strNotify1.assign(szParam1 != nullptr ? szParam1 : u"");
    m_bNotify1Due = true;
    if (szParam2 != nullptr) {
        m_strNotify2.assign(szParam2);
        m_bNotify2Due = true;
    }
    // A text alone ends an operation and shows at once; the rows' progress once a frame.
    if (szParam2 == nullptr) {
        ShowNotifyTexts();
    } else {
        ShowNotifyTextsOnFrame();
    }
    CQvWinUtilFunc::GetInstance()->PumpFrame();
}

// The counts or the file of the operation just ended; the completion event right after it
// shows it.
void CTrawlixDlgDlg::onNotifyResult(const char16_t* szText) {
    m_strNotify2.assign(szText != nullptr ? szText : u"");
    m_bNotify2Due = true;
}

// How far a large file is; the core pumps.
void CTrawlixDlgDlg::onNotifyRowProgress(const char16_t* szText) {
    m_strNotify1.assign(szText != nullptr ? szText : u"");
    m_bNotify1Due = true;
    ShowNotifyTextsOnFrame();
}

void CTrawlixDlgDlg::ShowNotifyTextsOnFrame() {
    if (!m_bNotify1Due && !m_bNotify2Due)
        return;
    const std::int64_t nSinceShown = qv::platform::SteadyMilliseconds() - m_nNotifyShownAt;
    if (nSinceShown >= IQvUiHost::kFrameMilliseconds) {
        ShowNotifyTexts();
        return;
    }
    // Texts that come sooner show when the frame is over, so the last counts always show.
    if (m_bNotifyPosted)
        return;
    m_bNotifyPosted = true;
    QTimer::singleShot(std::chrono::milliseconds(IQvUiHost::kFrameMilliseconds - nSinceShown),
                       Qt::PreciseTimer, this, [this] {
                           m_bNotifyPosted = false;
                           ShowNotifyTextsOnFrame();
                       });
}

void CTrawlixDlgDlg::ShowNotifyTexts() {
    if (!m_bNotify1Due && !m_bNotify2Due)
        return;
    if (m_bNotify1Due) {
        m_bNotify1Due = false;
        SetStatus(kLineNotify1, QvString(std::u16string_view(m_strNotify1)), false,
                  qv::kStatusProgress);
    }
    if (m_bNotify2Due) {
        m_bNotify2Due = false;
        SetStatus(kLineNotify2, QvString(std::u16string_view(m_strNotify2)), false,
                  qv::kStatusSecondLine);
    }
    m_nNotifyShownAt = qv::platform::SteadyMilliseconds();
}

void CTrawlixDlgDlg::onEnableMainWindow(bool bEnable) {
    m_pControls->setEnabled(bEnable);
    if (bEnable) {
        EndBusy();
    } else {
        BeginBusy();
    }
}
