// The texts the result window sends its owner, and the running counts behind the progress ones.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/QvString.h"
#include "result/QvResultRun.h"

namespace qv::result {

inline constexpr const char16_t* kEventName = u"MSG";

inline constexpr const char16_t* kCopyProgress = u"Copy [%d/%d] Process";
inline constexpr const char16_t* kMoveProgress = u"Move [%d/%d] Process";
inline constexpr const char16_t* kDeleteProgress = u"Delete [%d/%d] Process";
inline constexpr const char16_t* kRenameProgress = u"Rename [%d/%d] Process";
// The system's own text, spelling and leading blank included.
inline constexpr const char16_t* kCountsText = u" Succces:%d, Failed:%d";

inline constexpr const char16_t* kCopyComplete = u"Result Copy to Dest Complete!";
inline constexpr const char16_t* kMoveComplete = u"Result Move to Dest Complete!";
inline constexpr const char16_t* kDeleteComplete = u"Result Delete Complete!";
inline constexpr const char16_t* kRenameComplete = u"Result Rename Complete!";
inline constexpr const char16_t* kExcelComplete = u"Result List Excel Send Complete!";
inline constexpr const char16_t* kTextComplete = u"Result List TXT Make Complete!";

// The completion texts of an operation that Escape stopped before every row was done.
inline constexpr const char16_t* kCopyStopped = u"Result Copy to Dest Stopped!";
inline constexpr const char16_t* kMoveStopped = u"Result Move to Dest Stopped!";
inline constexpr const char16_t* kDeleteStopped = u"Result Delete Stopped!";
inline constexpr const char16_t* kRenameStopped = u"Result Rename Stopped!";

// Sends szText as a completion event ("MSG", szText, null); nothing without a delegate.
void SendCompletion(IQvResultSubWndDelegate* pDelegate, const char16_t* szText);

// A text with "%d" places for two numbers, split once so that filling it costs no allocation
// once its buffer has grown.
class QvTwoNumberText {
public:
    explicit QvTwoNumberText(std::u16string_view format);
    // The text with a and b in its places, valid until the next Fill.
    const char16_t* Fill(int a, int b);

private:
    std::u16string_view m_pieces[3];
    std::u16string m_text;
};

// "512 B", "1.5 KiB", "3.0 GiB": a size as a person reads it.
QvString FormatBytes(std::uint64_t nBytes);

// Counts the rows of one operation, records what became of each in the rows and reports each
// one as it is done; a failure also gets a log line. Painting is left to the event pump,
// which runs at most once per display frame.
class QvResultProgress {
public:
    // szOperation names the operation in the log lines ("Copy").
    QvResultProgress(const QvResultRun& run, const char16_t* szOperation,
                     const char16_t* szProgressFormat);
    QvResultProgress(const QvResultProgress&) = delete;
    QvResultProgress& operator=(const QvResultProgress&) = delete;
    // The last counts always show.
    ~QvResultProgress();

    // Row nRow is done: counted, recorded and its progress event sent.
    void Succeeded(int nRow, QvRowOutcome eOutcome);
    // Row nRow failed for nReason (strDetail, when not empty, says it whole): counted,
    // recorded, logged, and its progress event sent when bEvent.
    void Failed(int nRow, int nReason, bool bEvent = true, QvString strDetail = QvString());
    // The operation ends before row nNextRow: the rows from there on are not done, and the
    // final counts go to the owner.
    QvResultRunEnd Finish(int nNextRow, bool bStopped);

    // "Copy [i/n]" of row nRow, for texts about the row in hand.
    QvString RowLabel(int nRow) const;

private:
    void Report(int nRow);

    const QvResultRun& m_run;
    const char16_t* m_szOperation;
    std::u16string_view m_label;  // the progress format up to " Process"
    QvTwoNumberText m_progress;
    QvTwoNumberText m_counts{kCountsText};
    int m_nRowCount;
    int m_nSucceeded = 0;
    int m_nFailed = 0;
};

}  // namespace qv::result
