#include "result/QvResultEvents.h"

#include "foundation/CQvWinUtilFunc.h"
#include "foundation/QvString.h"

namespace qv::result {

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
        QvString strProgress;
        strProgress.Format(m_szFormat, nRow, m_nRowCount);
        QvString strCounts;
        strCounts.Format(kCountsText, m_nSucceeded, m_nFailed);
        m_pDelegate->onNotifyEvent(kEventName, strProgress.GetString(), strCounts.GetString());
    }
    CQvWinUtilFunc::GetInstance()->PumpFrame();
}

}  // namespace qv::result
