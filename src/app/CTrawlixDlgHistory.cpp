// The main dialog's stored searches: the list, loading one, storing a new one, the manager.
#include <QCheckBox>
#include <QComboBox>

#include "app/CDlgHistoryMngr.h"
#include "app/CTrawlixDlgDlg.h"
#include "app/QvElidedLabel.h"
#include "app/QvFilterListModel.h"
#include "appcore/QvSearchHistory.h"
#include "controls/QvQtText.h"
#include "platform/LocalClock.h"

using namespace qv::app;

namespace {

QString Text(const char16_t* szText) {
    return qv::ui::ToQString(std::u16string_view(szText));
}

}  // namespace

void CTrawlixDlgDlg::LoadHistoryList() {
    QvSearchHistory history(m_jsonEnv);
    QvStringArray arrNames;
    const bool bHasEntries = history.ListNames(arrNames);
    // Filling the list in code raises no "activated", so nothing is loaded here.
    m_c.pHistory->clear();
    m_c.pHistory->addItem(
        Text(bHasEntries ? QvSearchHistory::kHasHistory : QvSearchHistory::kNoHistory));
    for (const QvString& strName : arrNames)
        m_c.pHistory->addItem(qv::ui::ToQString(strName));
    m_c.pHistory->setCurrentIndex(0);
}

void CTrawlixDlgDlg::OnHistorySelect(int nIndex) {
    const QString strItem = m_c.pHistory->itemText(nIndex);
    if (nIndex <= 0) {
        EnableSearchControls(false);
        return;
    }
    QvSearchHistory history(m_jsonEnv);
    QvString strName;
    if (!history.ReadName(nIndex - 1, strName) || strName.IsEmpty() ||
        qv::ui::ToQString(strName) != strItem) {
        ShowBox(Text(QvSearchHistory::kBadHistory), QvMsgButtons::Ok);
        return;
    }
    EnableSearchControls(true);
    const QvStoredSearch search = history.ReadEntry(nIndex - 1);
    m_c.pPath->SetText(qv::ui::ToQString(search.strPath));
    m_c.pIncludeSub->setChecked(search.bIncludeSub);
    ShowSearchChoices(search.options);
    m_pFilterModel->RemoveAll();
    const struct {
        const QvStringArray& arrFilters;
        int nType;
    } groups[] = {
        {search.arrNameFilter, kFilterFileName},
        {search.arrExtFilter, kFilterFileExt},
        {search.arrDirFilter, kFilterFolderName},
        {search.options.arrPatternFilter, kFilterNamePattern},
        {search.options.arrExcludeFilter, kFilterExcludeFolder},
    };
    for (const auto& group : groups) {
        for (const QvString& strFilter : group.arrFilters)
            AppendFilterRow(strFilter, group.nType);
    }
    m_historyFlags.OnEntryLoaded();
}

void CTrawlixDlgDlg::SaveHistoryEntry(const QvString& strPath, bool bIncludeSub,
                                      const QvSearchCriteria& criteria) {
    QvSearchHistory history(m_jsonEnv);
    QvStoredSearch search;
    search.strName = QvSearchHistory::MakeEntryName(qv::platform::GetLocalTime());
    search.strPath = strPath;
    search.bIncludeSub = bIncludeSub;
    search.arrNameFilter = criteria.arrNameFilter;
    search.arrExtFilter = criteria.arrExtFilter;
    search.arrDirFilter = criteria.arrDirFilter;
    search.options = criteria.options;
    m_c.pHistory->addItem(qv::ui::ToQString(search.strName));
    m_c.pHistory->setCurrentIndex(m_c.pHistory->count() - 1);
    history.Append(search);
}

void CTrawlixDlgDlg::OnHistoryManager() {
    const QvString strKey(u"historysearch");
    BeginBusy();
    const std::optional<Json::Value> history = CDlgHistoryMngr::EditHistory(
        this, m_jsonEnv.PeekValue(strKey, CQvJSONFileMng::kDocUserThenConfig));
    if (history) {
        // The value found may be the config copy's, which is never saved.
        m_jsonEnv.GetValueRef(strKey, CQvJSONFileMng::kDocUser) = *history;
        LoadHistoryList();
    }
    EndBusy();
}
