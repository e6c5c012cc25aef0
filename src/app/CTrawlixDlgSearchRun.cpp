// The main dialog's search run: "Search Start", the running counts and the history question.
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <memory>

#include "app/CTrawlixDlgDlg.h"
#include "app/QvElidedLabel.h"
#include "app/QvFilterListModel.h"
#include "app/QvSearchStopFilter.h"
#include "appcore/QvStatusMarkup.h"
#include "controls/QvQtText.h"
#include "foundation/CQvLogMng.h"
#include "foundation/CQvWinUtilFunc.h"
#include "platform/LocalClock.h"
#include "search/CQvFileMng.h"
#include "search/QvSearchThreadsSetting.h"

using namespace qv::app;

namespace {

constexpr int kLineHead = kIdStatusFirst;
constexpr int kLineCount = kIdStatusFirst + 1;
constexpr int kLineTime = kIdStatusFirst + 2;
constexpr int kLineNotify1 = kIdStatusFirst + 3;
constexpr int kLineNotify2 = kIdStatusFirst + 4;

QvString Counts(int nFile, int nDirectory) {
    QvString strText;
    strText.Format(u"Find File:%d, Folder:%d", nFile, nDirectory);
    return strText;
}

}  // namespace

void CTrawlixDlgDlg::OnSearchStart() {
    SetStatus(kLineHead, QvString(u"Run Search!"), true, qv::kStatusHeadline);
    for (const int nLine : {kLineCount, kLineTime, kLineNotify1, kLineNotify2})
        SetStatus(nLine, QvString(u" "), false, qv::kStatusError);

    CQvLogMng* pLog = CQvLogMng::GetInstance();
    const QvString strPath = qv::ui::ToQvString(m_c.pPath->Text());
    if (strPath.IsEmpty() || strPath.Equals(kNoPathSelected)) {
        pLog->Trace(u"The path is empty!!");
        SetStatus(kLineCount, QvString(u"The path is empty!!"), true, qv::kStatusError);
        return;
    }
    QvSearchCriteria criteria = qv::BuildCriteria(m_pFilterModel->Rows());
    ReadSearchChoices(criteria.options);
    if (criteria.IsEmpty()) {
        pLog->Trace(u"There are no search criteria!!");
        SetStatus(kLineCount, QvString(u"There are no search criteria!!"), true, qv::kStatusError);
        return;
    }
    const bool bIncludeSub = m_c.pIncludeSub->checkState() != Qt::Unchecked;
    arrFileResult.RemoveAll();
    arrDirResult.RemoveAll();
    CQvFileMng* pFileMng = CQvFileMng::GetInstance();
    pFileMng->SetEventDelegate(this);
    pFileMng->SetSearchThreads(qv::ReadSearchThreadsSetting(m_jsonEnv));
    pFileMng->SetSearchOptions(criteria.options);
    const std::int64_t nStart = qv::platform::SteadyMilliseconds();

    m_bSearching = true;
    m_stopSignal.Reset();
    m_nCountFile = 0;
    m_nCountDirectory = 0;
    BeginBusy();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_pControls->setEnabled(false);
    BeginResultWindowBusy();
    // Escape (and the close box) stop the walk; the engine reads the signal at every entry.
    // The filter stays until the run ends, so an Escape pressed a moment too late is taken
    // by it, not by the dialog, which would close.
    auto pStopFilter = std::make_unique<QvSearchStopFilter>(this, m_stopSignal);
    pFileMng->FindFiles(&strPath, &arrFileResult, &arrDirResult, &criteria.arrNameFilter,
                        &criteria.arrExtFilter, &criteria.arrDirFilter, bIncludeSub, &m_stopSignal);
    const bool bStopped = m_stopSignal.IsSet();
    const double dSeconds =
        static_cast<double>(qv::platform::SteadyMilliseconds() - nStart) / 1000.0;

    CQvWinUtilFunc* pUtil = CQvWinUtilFunc::GetInstance();
    SetStatus(kLineHead, QvString(bStopped ? u"Search Stopped!" : u"Finish Search!"), true,
              bStopped ? qv::kStatusError : qv::kStatusHeadline);
    SetStatus(kLineCount, Counts(arrFileResult.GetCount(), arrDirResult.GetCount()), false,
              qv::kStatusCount);
    pUtil->PumpMessages();
    QvString strTime;
    strTime.Format(u"The search took %d seconds.", static_cast<int>(dSeconds));
    SetStatus(kLineTime, strTime, false, qv::kStatusHeadline);
    pUtil->PumpMessages();
    if (pLog->IsEnabled()) {
        for (int i = 0; i < arrFileResult.GetCount(); ++i)
            pLog->Trace(u"File [%04d] %s", i, arrFileResult.GetAt(i));
        for (int i = 0; i < arrDirResult.GetCount(); ++i)
            pLog->Trace(u"Folder [%04d] %s", i, arrDirResult.GetAt(i));
    }
    UpdateResultWindow();

    m_c.pResult->setEnabled(true);
    m_pControls->setEnabled(true);
    QApplication::restoreOverrideCursor();
    m_bSearching = false;
    pStopFilter.reset();
    // A close held during the walk (which it stopped, so nothing is asked) runs from here.
    if (!bStopped)
        AskToStoreSearch(strPath, bIncludeSub, criteria);
    EndBusy();
}

void CTrawlixDlgDlg::onFindCount(int nFile, int nDirectory) {
    CQvLogMng::GetInstance()->Trace(u"Find:[File:%d, Directory:%d]", nFile, nDirectory);
    m_nCountFile = nFile;
    m_nCountDirectory = nDirectory;
    // The line is written when the walk next lets events through, at most once a frame.
    if (!m_bCountPosted) {
        m_bCountPosted = true;
        QMetaObject::invokeMethod(this, &CTrawlixDlgDlg::ShowFindCount, Qt::QueuedConnection);
    }
    CQvWinUtilFunc::GetInstance()->PumpFrame();
}

void CTrawlixDlgDlg::ShowFindCount() {
    m_bCountPosted = false;
    SetStatus(kLineCount, Counts(m_nCountFile, m_nCountDirectory), false, qv::kStatusCount);
}

void CTrawlixDlgDlg::AskToStoreSearch(const QvString& strPath, bool bIncludeSub,
                                      const QvSearchCriteria& criteria) {
    const QvHistoryQuestion eQuestion = m_historyFlags.QuestionAfterRun();
    const char16_t* szQuestion = QvHistoryFlags::QuestionText(eQuestion);
    if (szQuestion == nullptr)
        return;
    const bool bYes = ShowBox(qv::ui::ToQString(std::u16string_view(szQuestion)),
                              QvMsgButtons::YesNo) == QvMsgAnswer::Yes;
    m_historyFlags.OnAnswer(eQuestion, bYes);
    if (bYes)
        SaveHistoryEntry(strPath, bIncludeSub, criteria);
}
