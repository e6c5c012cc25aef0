/*
 * Answers the callbacks of a copy or move for the row in hand. BeginRow names the row and must
 * come before that row's copy; OnPlaced then records what was put in place, MayReplace refuses
 * those entries for the rest of the operation, and GoOn reports progress and passes on the stop
 * signal.
 */
#include "result/QvResultRunControl.h"

#include "foundation/CQvWinUtilFunc.h"
#include "platform/LocalClock.h"
#include "search/QvTreeOps.h"

namespace qv::result {

QvResultRunControl::QvResultRunControl(const QvResultRun& run, const QvResultProgress& progress)
    : m_run(run), m_progress(progress) {
    bRefuseReadOnly = true;
}

void QvResultRunControl::BeginRow(int nRow, QvFolderSet* pCopied) {
    m_nRow = nRow;
    m_pCopied = pCopied;
    m_nShownAt = 0;
}

bool QvResultRunControl::MayReplace(const platform::FileIdentity& existing) {
    return !m_placed.Contains(existing);
}

void QvResultRunControl::OnPlaced(const platform::FileIdentity& source,
                                  const platform::FileIdentity& placed) {
    m_placed.Insert(placed);
    if (m_pCopied != nullptr)
        m_pCopied->Insert(source);
}

bool QvResultRunControl::GoOn(std::uint64_t nDone, std::uint64_t nTotal) {
    const std::int64_t now = platform::SteadyMilliseconds();
    // BeginRow's zero lets a row's first report through once the clock reads a frame or more;
    // later ones wait a frame.
    if (m_run.pDelegate != nullptr && now - m_nShownAt >= IQvUiHost::kFrameMilliseconds) {
        m_nShownAt = now;
        QvString strText;
        strText.Format(u"%s %s of %s", m_progress.RowLabel(m_nRow), FormatBytes(nDone),
                       FormatBytes(nTotal));
        m_run.pDelegate->onNotifyRowProgress(strText.GetString());
    }
    // Pumped before the stop is read, so that a stop set meanwhile ends this copy now.
    CQvWinUtilFunc::GetInstance()->PumpFrame();
    return !m_run.IsStopped();
}

int ToRowReason(int nResult) {
    switch (nResult) {
        case platform::kCopyReadOnlyTarget:
            return kReasonReadOnly;
        case platform::kCopyKeptTarget:
            return kReasonMadeHere;
        case platform::kCopyStopped:
            return kReasonStopped;
        case platform::kCopySameEntry:
            return kReasonSameEntry;
        case kTreeRootChanged:
            return kReasonChanged;
        case kTreeIntoItself:
            return kReasonIntoItself;
        default:
            // A negative result without a case becomes EIO, for which ReasonText has a system
            // text.
            return nResult >= 0 ? nResult : EIO;
    }
}

}  // namespace qv::result
