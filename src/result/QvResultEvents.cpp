#include "result/QvResultEvents.h"

#include <charconv>

#include "foundation/CQvWinUtilFunc.h"

namespace qv::result {
namespace {

void AppendNumber(std::u16string& text, int nValue) {
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, nValue);
    for (const char* p = digits; p != end; ++p)
        text.push_back(static_cast<char16_t>(*p));
}

}  // namespace

QvTwoNumberText::QvTwoNumberText(std::u16string_view format) {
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

QvResultProgress::~QvResultProgress() {
    CQvWinUtilFunc::GetInstance()->PumpFinal();
}

void QvResultProgress::Report(int nRow, bool bSucceeded) {
    ++(bSucceeded ? m_nSucceeded : m_nFailed);
    if (m_pDelegate != nullptr) {
        const char16_t* szProgress = m_progress.Fill(nRow, m_nRowCount);
        m_pDelegate->onNotifyEvent(kEventName, szProgress, m_counts.Fill(m_nSucceeded, m_nFailed));
    }
    CQvWinUtilFunc::GetInstance()->PumpFrame();
}

}  // namespace qv::result
