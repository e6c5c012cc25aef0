// The main dialog's editing of a search: New Search, the filter rows, the folder, the links.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>

#include "app/CTrawlixDlgDlg.h"
#include "app/QvElidedLabel.h"
#include "app/QvFilterListModel.h"
#include "appcore/QvPageOpener.h"
#include "appcore/QvSettings.h"
#include "controls/QvQtText.h"
#include "controls/QvQtUiHost.h"
#include "foundation/CQvWinUtilFunc.h"
#include "search/QvNamePattern.h"

using namespace qv::app;

namespace {

constexpr const char16_t* kNoMatchingPattern = u"This name pattern can match no name.";

}  // namespace

// Nothing set here emits clicked or activated, so OnSearchEdited is not called and the state from
// m_historyFlags.OnNewSearch stands. Index 0 of the stored searches is the placeholder.
void CTrawlixDlgDlg::OnNewSearch() {
    EnableSearchControls(true);
    m_historyFlags.OnNewSearch();
    m_pFilterModel->RemoveAll();
    m_c.pHistory->setCurrentIndex(0);
    m_c.pFilterType->setCurrentIndex(0);
    m_c.pIncludeSub->setChecked(true);
    ShowSearchChoices(qv::QvSearchOptions());
    m_c.pPath->SetText(qv::ui::ToQString(std::u16string_view(kNoPathSelected)));
}

// Writes three options only; whatever else the caller has put into the structure stays as it was.
void CTrawlixDlgDlg::ReadSearchChoices(qv::QvSearchOptions& options) const {
    options.bMatchCase = m_c.pMatchCase->isChecked();
    options.bOneFileSystem = m_c.pOneFileSystem->isChecked();
    options.bFollowLinks = m_c.pFollowLinks->isChecked();
}

void CTrawlixDlgDlg::ShowSearchChoices(const qv::QvSearchOptions& options) {
    m_c.pMatchCase->setChecked(options.bMatchCase);
    m_c.pOneFileSystem->setChecked(options.bOneFileSystem);
    m_c.pFollowLinks->setChecked(options.bFollowLinks);
}

void CTrawlixDlgDlg::AppendFilterRow(const QvString& strText, int nType) {
    m_pFilterModel->AppendRow(qv::MakeFilterRow(strText, nType));
}

void CTrawlixDlgDlg::OnAddFilter() {
    const QString strText = m_c.pFilterText->text();
    if (strText.isEmpty())
        return;
    // The position in the list is itself the type number, so the entries must keep the order of
    // the filter types. With nothing selected it is -1; a number without a name adds no row.
    const int nType = m_c.pFilterType->currentIndex();
    if (qv::FilterTypeName(nType) == nullptr)
        return;
    const QvString strFilter = qv::ui::ToQvString(strText);
    // A pattern that can match nothing would find nothing without a word; the text stays to
    // be mended.
    if (nType == kFilterNamePattern && !qv::QvNamePattern(strFilter.View(), false).IsValid()) {
        ShowBox(qv::ui::ToQString(std::u16string_view(kNoMatchingPattern)), QvMsgButtons::Ok);
        return;
    }
    AppendFilterRow(strFilter, nType);
    // Reached only once the row is in the list; after each early return the typed text is still
    // there and the search does not count as edited.
    m_c.pFilterText->clear();
    m_historyFlags.OnSearchEdited();
}

void CTrawlixDlgDlg::OnDelFilter() {
    const QModelIndexList selected = m_c.pFilterList->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    // The selection lists cells in the order they were selected, not by row, so the smallest row
    // is looked for: with row 4 selected before row 2, row 2 goes. One row is removed per click,
    // so no remaining index has to be adjusted.
    int nFirst = selected.front().row();
    for (const QModelIndex& index : selected)
        nFirst = std::min(nFirst, index.row());
    m_pFilterModel->RemoveRow(nFirst);
    m_historyFlags.OnSearchEdited();
}

void CTrawlixDlgDlg::OnBrowseFolder() {
    QvString strStart = qv::ui::ToQvString(m_c.pPath->Text());
    // Where Windows starts at the drive root, the chooser starts at the user's home.
    if (strStart.Equals(kNoPathSelected))
        strStart = qv::ui::ToQvString(QDir::homePath());
    QvString strChosen;
    // A close requested while the chooser is open is held until EndBusy, which comes before the
    // test of the result so that a cancelled choice releases it too.
    BeginBusy();
    const bool bChosen = CQvWinUtilFunc::GetInstance()->BrowseForFolder(
        strChosen, qv::ui::ToOwnerWindow(this), &strStart);
    EndBusy();
    // Cancelled: the old path stays and the search is not marked as edited.
    if (!bChosen)
        return;
    m_c.pPath->SetText(qv::ui::ToQString(strChosen));
    m_historyFlags.OnSearchEdited();
}

void CTrawlixDlgDlg::OnIncludeSubClicked() {
    m_historyFlags.OnSearchEdited();
}

void CTrawlixDlgDlg::OpenPage(const char* szSettingKey) {
    QvString strAddress;
    ReadStringSetting(m_jsonEnv, szSettingKey, strAddress);
    // Success is silent. The two failures have texts of their own, so the user can tell a missing
    // program from one that did not start.
    switch (qv::OpenInRegisteredProgram(strAddress)) {
        case CQvWinUtilFunc::QvRegisteredRun::Started:
            break;
        case CQvWinUtilFunc::QvRegisteredRun::NoProgram:
            ShowBox(qv::ui::ToQString(std::u16string_view(qv::kNoRegisteredProgram)),
                    QvMsgButtons::Ok);
            break;
        case CQvWinUtilFunc::QvRegisteredRun::Failed:
            ShowBox(qv::ui::ToQString(qv::RunFailedMessage()), QvMsgButtons::Ok);
            break;
    }
}

// This handler and the two below differ only in their setting key; the address itself comes from
// the settings document, and failures are reported by OpenPage.
void CTrawlixDlgDlg::OnManualLink() {
    OpenPage("manualpageurl");
}

void CTrawlixDlgDlg::OnBlogLink() {
    OpenPage("blogpageurl");
}

void CTrawlixDlgDlg::OnDonate() {
    OpenPage("donationpageurl");
}
