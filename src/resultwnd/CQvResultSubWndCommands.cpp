// The six operations of the result window and the opening of a row: dialogs and messages
// here, the work in the core.
#include <QTableView>

#include "controls/QvMessageBox.h"
#include "controls/QvQtText.h"
#include "foundation/CQvLogMng.h"
#include "result/QvResultEvents.h"
#include "result/QvResultFileOps.h"
#include "result/QvResultRegisteredProgram.h"
#include "result/QvResultRename.h"
#include "result/QvResultTextExport.h"
#include "result/QvSpreadsheetExport.h"
#include "resultwnd/CDlgDestSelect.h"
#include "resultwnd/CDlgReaNameRule.h"
#include "resultwnd/CQvResultSubWnd.h"
#include "resultwnd/QvResultListModel.h"
#include "resultwnd/QvResultSubWndLayout.h"

namespace {

using namespace qv::result;

// All messages of this file without their own caption or icon go through here. The caption is left
// empty, the only button is Ok, and pOwner is the result window.
void ShowMessage(QWidget* pOwner, const QvString& strText) {
    QvMessageBox::GetInstance()->Show(qv::ui::ToQString(strText), {}, QvMsgButtons::Ok,
                                      QvMsgIcon::None, pOwner);
}

// strWhat goes between the quotes, so ".txt" gives "\".txt\" Failed to run the registered
// program." OnSaveTxt passes that fixed extension, OpenRow the one from RowTypeName.
QvString FailedToRun(const QvString& strWhat) {
    QvString strText;
    strText.Format(u"\"%s\" Failed to run the registered program.", strWhat);
    return strText;
}

// The file an export wrote, for the owner's second line.
void SendResult(IQvResultSubWndDelegate* pDelegate, const QvString& strFile) {
    // Both a missing delegate and an empty file name end quietly, so callers need not test either.
    if (pDelegate != nullptr && !strFile.IsEmpty())
        pDelegate->onNotifyResult(strFile.GetString());
}

// Turns a failed send into one sentence for the user. OnSaveExcel calls it only when eSend is not
// Sent; that value shares the last text merely so that the switch covers it.
QvString SpreadsheetFailure(const QvSpreadsheetSendResult& sent) {
    QvString strText;
    switch (sent.eSend) {
        case QvSpreadsheetSend::PathTooLong:
            strText.Format(
                u"The path of row %d is longer than a spreadsheet cell holds "
                u"(32,767 characters); nothing was sent.",
                sent.nRow);
            break;
        case QvSpreadsheetSend::CallFailed:
            // A row number of 0 or more names the row at which the call failed. A negative one
            // means the failure belongs to no single row, and the text speaks of the whole list.
            if (sent.nRow >= 0) {
                strText.Format(
                    u"Row %d could not be written to the spreadsheet; the result "
                    u"list was not sent whole.",
                    sent.nRow);
            } else {
                strText = QvString(u"The spreadsheet did not take the result list.");
            }
            break;
        case QvSpreadsheetSend::NotShown:
        case QvSpreadsheetSend::Sent:
            strText = QvString(u"The result list could not be opened in the spreadsheet.");
            break;
    }
    return strText;
}

// What the failure message names for a row: a file's extension, or the folder type.
QvString RowTypeName(std::u16string_view strName, bool bFolder) {
    // The last dot counts, so "notes.tar.gz" gives ".gz". bFolder is tested as well because a
    // folder named "backup.old" must still give the folder type.
    const std::size_t dot = strName.rfind(u'.');
    if (bFolder || dot == std::u16string_view::npos || dot == 0)
        return QvString(u"inode/directory");
    return QvString(strName.substr(dot));
}

}  // namespace

// The shared course of copy, move, delete and rename. The work runs between BeginFrame and
// EndFrame, and its QvResultRunEnd picks the stopped or the complete text. Outcomes are shown
// before the delegate hears of the completion. Callers build the run with MakeRun() inside their
// lambda, so that happens after BeginFrame(true), not before.
template <typename Work>
void CQvResultSubWnd::RunInFrame(const char16_t* szCompletion, const char16_t* szStopped,
                                 Work&& work) {
    BeginFrame(true);
    const QvResultRunEnd end = work();
    ShowOutcomes();
    SendCompletion(m_pDelegate, end.bStopped ? szStopped : szCompletion);
    EndFrame();
}

// The ids are those of kOperationButtons in the layout header. An id outside that table does
// nothing, so a new button needs its case here too.
void CQvResultSubWnd::OnButton(int nId) {
    switch (nId) {
        case kCopyButtonId:
            OnCopy();
            break;
        case kMoveButtonId:
            OnMove();
            break;
        case kDeleteButtonId:
            OnDelete();
            break;
        case kRenameButtonId:
            OnRename();
            break;
        case kSaveExcelButtonId:
            OnSaveExcel();
            break;
        case kSaveTxtButtonId:
            OnSaveTxt();
            break;
        default:
            break;
    }
}

void CQvResultSubWnd::OnCopy() {
    RunCopyOrMove(false);
}

void CQvResultSubWnd::OnMove() {
    RunCopyOrMove(true);
}

// One body for both operations; bMove picks the title, the log text, the closing texts and the
// core call. The running check comes before the dialog, so no second operation can be set up while
// one is under way.
void CQvResultSubWnd::RunCopyOrMove(bool bMove) {
    if (m_bOperationRunning)
        return;
    CDlgDestSelect dialog(this);
    dialog.m_strTitle = bMove ? QStringLiteral("Please specify a path to move.")
                              : QStringLiteral("Please specify a path to copy.");
    // The dialog opens with the destination accepted last time, while the unique name option
    // starts switched on each time.
    dialog.m_strDestPath = m_strLastDest;
    dialog.m_bUniqueName = true;
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QvString strDest = qv::ui::ToQvString(dialog.m_strDestPath);
    const bool bUnique = dialog.m_bUniqueName;
    // Both formats take the same two arguments in the same order. The line is written before the
    // path is checked, so a refused destination appears in the log as well.
    CQvLogMng::GetInstance()->Trace(
        bMove ? u"Move Path:%s, Make UniqueName:%s" : u"Copy Path:%s, Make UniqueName:%s", strDest,
        bUnique ? u"true" : u"false");
    // Kept before the check below, so a refused path is offered again the next time and can be
    // corrected.
    m_strLastDest = dialog.m_strDestPath;
    // A relative destination would depend on where the program was started.
    if (!strDest.IsEmpty() && strDest.View().front() != u'/') {
        // "out/files" ends here, "/out/files" goes on. An empty path skips the check, because
        // front() of an empty view is undefined, and is passed on to the run.
        ShowMessage(this, QvString(u"The destination must be a full path, starting with \"/\"."));
        return;
    }
    // The lambdas capture strDest and bUnique by reference. That holds because RunInFrame calls
    // the work before it returns, while these locals still exist.
    if (bMove) {
        RunInFrame(kMoveComplete, kMoveStopped,
                   [&] { return MoveResults(MakeRun(), strDest, bUnique); });
    } else {
        RunInFrame(kCopyComplete, kCopyStopped,
                   [&] { return CopyResults(MakeRun(), strDest, bUnique); });
    }
}

// Asks once for the whole list, then runs the deletion in the common frame. An empty list skips
// the question but still goes through RunInFrame, so the delegate gets a completion text in that
// case too.
void CQvResultSubWnd::OnDelete() {
    if (m_bOperationRunning)
        return;
    const int nCount = Rows().GetRowCount();
    if (nCount > 0) {
        QvString strQuestion;
        strQuestion.Format(u"Delete the %d listed files and folders permanently?", nCount);
        const QvMessageBoxRequest question{.strText = qv::ui::ToQString(strQuestion),
                                           .strCaption = {},
                                           .eButtons = QvMsgButtons::YesNo,
                                           .eIcon = QvMsgIcon::Exclamation,
                                           .pOwner = this,
                                           .bDefaultNo = true};
        // No is the preset answer, and every answer other than Yes leaves before the frame begins,
        // with no row touched and nothing sent to the delegate.
        if (QvMessageBox::GetInstance()->Show(question) != QvMsgAnswer::Yes) {
            return;
        }
    }
    RunInFrame(kDeleteComplete, kDeleteStopped, [&] { return DeleteResults(MakeRun()); });
}

// The dialog delivers the rules as one JSON value, which RenameResults applies to the run.
// Cancelling ends here without a frame or a completion text.
void CQvResultSubWnd::OnRename() {
    if (m_bOperationRunning)
        return;
    CDlgReaNameRule dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const Json::Value rules = dialog.m_jsonRule;
    RunInFrame(kRenameComplete, kRenameStopped, [&] { return RenameResults(MakeRun(), rules); });
}

// Sends the rows to a spreadsheet application reached through m_pAutomation; without that object
// the button does nothing. Unlike the file operations it opens its own frame with
// BeginFrame(false) and has no stopped text.
void CQvResultSubWnd::OnSaveExcel() {
    if (m_bOperationRunning || !m_pAutomation)
        return;
    // Preset to failure, so success has to be reported by StartSpreadsheet explicitly.
    QvSpreadsheetStart eStart = QvSpreadsheetStart::CouldNotStart;
    std::shared_ptr<IQvDispatch> pApplication = StartSpreadsheet(*m_pAutomation, eStart);
    if (eStart == QvSpreadsheetStart::CouldNotStart) {
        QvMessageBox::GetInstance()->Show(
            QStringLiteral("Could not start Excel, which might not be properly registered."),
            QStringLiteral("Error!"), QvMsgButtons::Ok, QvMsgIcon::Error, this);
        return;
    }
    // No application although the start was not reported as failed: the operation ends without a
    // message.
    if (!pApplication)
        return;
    // The frame begins only once the application is there, so the returns above need no EndFrame.
    // From here on each path must reach the one at the end.
    BeginFrame(false);
    const QvSpreadsheetSendResult sent = SendResultsToSpreadsheet(*pApplication, Rows());
    // This function's reference ends here, before the written file is asked for and before a
    // failure message is shown.
    pApplication.reset();
    if (sent.eSend == QvSpreadsheetSend::Sent) {
        // The file goes to the delegate before the completion text, the same order as in
        // OnSaveTxt.
        SendResult(m_pDelegate, m_pAutomation->GetWrittenFile());
        SendCompletion(m_pDelegate, kExcelComplete);
    } else {
        ShowMessage(this, SpreadsheetFailure(sent));
    }
    EndFrame();
}

// Writes the rows to a text file and has it opened. Writing and opening can fail separately, which
// is why the outcome is used twice: first for the message, then to decide whether the delegate is
// told.
void CQvResultSubWnd::OnSaveTxt() {
    if (m_bOperationRunning)
        return;
    BeginFrame(false);
    const QvTextExportResult result = SaveResultsToText(Rows());
    switch (result.eOutcome) {
        case QvTextExportOutcome::Opened:
            break;
        // The file exists in this case and the next; only opening it failed. With NoProgram, for
        // example, the user sees the message and the delegate still receives the path and
        // kTextComplete.
        case QvTextExportOutcome::RunFailed:
            ShowMessage(this, FailedToRun(QvString(u".txt")));
            break;
        case QvTextExportOutcome::NoProgram:
            ShowMessage(this, QvString(u"No registered programs found."));
            break;
        case QvTextExportOutcome::NotWritten: {
            QvString strText;
            strText.Format(u"\"%s\" could not be written.", result.strPath);
            ShowMessage(this, strText);
            break;
        }
    }
    // A file that was not written is no success to report.
    if (result.eOutcome != QvTextExportOutcome::NotWritten) {
        SendResult(m_pDelegate, result.strPath);
        SendCompletion(m_pDelegate, kTextComplete);
    }
    EndFrame();
}

// Opens one row with its registered program, without a frame or completion text, since the list
// does not change. A missing model or a row number that yields no row ends quietly.
void CQvResultSubWnd::OpenRow(int nRow) {
    if (m_bOperationRunning || m_pModel == nullptr)
        return;
    const QvResultRow* pRow = m_pModel->Rows().GetRow(nRow);
    if (pRow == nullptr)
        return;
    // pRow is read again for the RunFailed message, so the row must stay in place until the switch
    // is done.
    switch (OpenResultRow(pRow->Name(), pRow->strFullPath, pRow->bFolder)) {
        case QvOpenOutcome::Started:
            break;
        case QvOpenOutcome::RunFailed:
            ShowMessage(this, FailedToRun(RowTypeName(pRow->Name(), pRow->bFolder)));
            break;
        case QvOpenOutcome::NoProgram:
            ShowMessage(this, QvString(u"No registered programs found."));
            break;
    }
}
