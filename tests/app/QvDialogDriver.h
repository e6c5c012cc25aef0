// What the main dialog's tests do with it: a search set up through its controls, and the rows
// of its result window read back.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/CTrawlixDlgDlg.h"
#include "controls/QvScriptedUiHost.h"
#include "foundation/QvPath.h"
#include "foundation/QvUtf.h"
#include "resultwnd/CQvResultSubWnd.h"

namespace qvtest {

// New Search, the rows typed and added (text, type index), the folder chosen through the
// chooser.
inline void PrepareSearch(CTrawlixDlgDlg& dialog, QvScriptedUiHost& host, const std::string& folder,
                          std::initializer_list<std::pair<const char*, int>> rows) {
    const qv::app::TrawlixDlgControls& c = dialog.Controls();
    QTest::mouseClick(c.pNewSearch, Qt::LeftButton);
    for (const auto& [szText, nType] : rows) {
        c.pFilterText->clear();
        QTest::keyClicks(c.pFilterText, QString::fromUtf8(szText));
        c.pFilterType->setCurrentIndex(nType);
        QTest::mouseClick(c.pAdd, Qt::LeftButton);
    }
    host.Script(qv::FromNativePath(folder));
    QTest::mouseClick(c.pBrowse, Qt::LeftButton);
}

// "type|full path" for every row of the result window, in list order.
inline std::vector<std::string> ResultRows(const CQvResultSubWnd& window) {
    const IQvResultRowSource& rows = window.Rows();
    std::vector<std::string> texts;
    for (int nRow = 0; nRow < rows.GetRowCount(); ++nRow) {
        texts.push_back(
            qv::Utf16ToUtf8(rows.GetItemText(nRow, IQvResultRowSource::kTypeColumn)) + "|" +
            qv::Utf16ToUtf8(rows.GetItemText(nRow, IQvResultRowSource::kFullPathColumn)));
    }
    return texts;
}

}  // namespace qvtest
