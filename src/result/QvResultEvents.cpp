/*
 * Formats the progress texts and keeps the counts of one operation over the result rows. An
 * operation builds a QvResultProgress, calls Succeeded or Failed for the rows it handles, and
 * calls Finish at the end. Report sends the owner the position and the counts so far, then gives
 * the event pump a turn, so the owner's code can run in the middle of an operation.
 */
#include "result/QvResultEvents.h"

#include <charconv>
#include <iterator>

#include "foundation/CQvLogMng.h"
#include "foundation/CQvWinUtilFunc.h"

namespace qv::result {
namespace {

void AppendNumber(std::u16string& text, int nValue) {
    // A 32-bit int needs at most 11 characters, so the conversion cannot run out of room.
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, nValue);
    for (const char* p = digits; p != end; ++p)
        text.push_back(static_cast<char16_t>(*p));
}

}  // namespace

QvTwoNumberText::QvTwoNumberText(std::u16string_view format) {
    // "Copy [%d/%d] Process" gives "Copy [", "/" and "] Process"; pieces after a missing "%d" are
    // empty. The pieces are views, so the characters of format must outlive this object.
    for (std::u16string_view& piece : m_pieces) {
        const std::size_t at = format.find(u"%d");
        piece = format.substr(0, at);
        format = at == std::u16string_view::npos ? std::u16string_view() : format.substr(at + 2);
    }
}

const char16_t* QvTwoNumberText::Fill(int a, int b) {
    m_text.assign(m_pieces[0]);
    AppendNumber(m_text, a);
    m_text.append(m_pieces[1]);
    AppendNumber(m_text, b);
    m_text.append(m_pieces[2]);
    return m_text.c_str();
}

void SendCompletion(IQvResultSubWndDelegate* pDelegate, const char16_t* szText) {
    if (pDelegate != nullptr)
        pDelegate->onNotifyEvent(kEventName, szText, nullptr);
}

QvString FormatBytes(std::uint64_t nBytes) {
    static constexpr const char16_t* kUnits[] = {u"KiB", u"MiB", u"GiB", u"TiB", u"PiB"};
    QvString strText;
    if (nBytes < 1024) {
        strText.Format(u"%u B", nBytes);
        return strText;
    }
    // 1572864 bytes start as 1536.0 KiB and become "1.5 MiB". In the last unit the value may
    // exceed 1024.
    double value = static_cast<double>(nBytes) / 1024.0;
    std::size_t unit = 0;
    while (value >= 1024.0 && unit + 1 < std::size(kUnits)) {
        value /= 1024.0;
        ++unit;
    }
    strText.Format(u"%.1f %s", value, kUnits[unit]);
    return strText;
}

QvResultProgress::QvResultProgress(const QvResultRun& run, const char16_t* szOperation,
                                   const char16_t* szProgressFormat)
    : m_run(run),
      m_szOperation(szOperation),
      m_label(std::u16string_view(szProgressFormat)
                  .substr(0, std::u16string_view(szProgressFormat).rfind(u" Process"))),
      m_progress(szProgressFormat),
      m_nRowCount(run.RowCount()) {
    run.rows.BeginOperation();
}

QvResultProgress::~QvResultProgress() {
    CQvWinUtilFunc::GetInstance()->PumpFinal();
}

void QvResultProgress::Succeeded(int nRow, QvRowOutcome eOutcome) {
    // Counted before Report, so the event's totals include this row.
    ++m_nSucceeded;
    m_run.rows.SetOutcome(nRow, eOutcome);
    Report(nRow);
}

void QvResultProgress::Failed(int nRow, int nReason, bool bEvent, QvString strDetail) {
    ++m_nFailed;
    const QvString strReason = strDetail.IsEmpty() ? ReasonText(nReason) : strDetail;
    CQvLogMng::GetInstance()->Trace(u"%s Failed:[Row:%d, Path:%s, Reason:%s]", m_szOperation, nRow,
                                    QvString(m_run.Text(nRow, IQvResultRowSource::kFullPathColumn)),
                                    strReason);
    m_run.rows.SetOutcome(nRow, QvRowOutcome::Failed, nReason);
    if (!strDetail.IsEmpty())
        m_run.rows.SetDetail(nRow, std::move(strDetail));
    // Without an event the failure is still counted and shows in the next totals sent.
    if (bEvent)
        Report(nRow);
}

QvResultRunEnd QvResultProgress::Finish(int nNextRow, bool bStopped) {
    // If the run ends before row 3 of 5, rows 3 and 4 are marked; after a full run nNextRow equals
    // the row count and nothing is.
    for (int i = nNextRow; i < m_nRowCount; ++i)
        m_run.rows.SetOutcome(i, QvRowOutcome::NotDone);
    if (m_run.pDelegate != nullptr)
        m_run.pDelegate->onNotifyResult(m_counts.Fill(m_nSucceeded, m_nFailed));
    return QvResultRunEnd{m_nSucceeded, m_nFailed, bStopped};
}

QvString QvResultProgress::RowLabel(int nRow) const {
    // Fill writes to its buffer, which this const method cannot do on a member, so it fills a
    // local text. m_label still holds both "%d" places.
    QvTwoNumberText label(m_label);
    return QvString(std::u16string_view(label.Fill(nRow, m_nRowCount)));
}

void QvResultProgress::Report(int nRow) {
    if (m_run.pDelegate != nullptr) {
        // Both texts must be valid during the same call, so the position and the counts each have
        // their own buffer.
        const char16_t* szProgress = m_progress.Fill(nRow, m_nRowCount);
        m_run.pDelegate->onNotifyEvent(kEventName, szProgress,
                                       m_counts.Fill(m_nSucceeded, m_nFailed));
    }
    CQvWinUtilFunc::GetInstance()->PumpFrame();
}

}  // namespace qv::result
