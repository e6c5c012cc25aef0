// The texts the result window sends its owner, and the running counts behind the progress ones.
#pragma once

#include <string>
#include <string_view>

#include "result/IQvResultSubWndDelegate.h"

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

// Counts the rows of one operation and reports each one as it is done. Painting is left to
// the event pump, which runs at most once per display frame.
class QvResultProgress {
public:
    QvResultProgress(IQvResultSubWndDelegate* pDelegate, const char16_t* szProgressFormat,
                     int nRowCount)
        : m_pDelegate(pDelegate), m_progress(szProgressFormat), m_nRowCount(nRowCount) {}
    QvResultProgress(const QvResultProgress&) = delete;
    QvResultProgress& operator=(const QvResultProgress&) = delete;
    // The last counts always show.
    ~QvResultProgress();

    // Counts row nRow and sends its progress event.
    void Report(int nRow, bool bSucceeded);
    // Counts row nRow as failed without an event.
    void CountFailed() { ++m_nFailed; }

    int Failed() const { return m_nFailed; }

private:
    IQvResultSubWndDelegate* m_pDelegate;
    QvTwoNumberText m_progress;
    QvTwoNumberText m_counts{kCountsText};
    int m_nRowCount;
    int m_nSucceeded = 0;
    int m_nFailed = 0;
};

}  // namespace qv::result
