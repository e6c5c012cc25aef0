// What the main dialog's tests read from it: status lines with their look, filter rows.
#pragma once

#include <QTableView>
#include <QTextCursor>
#include <QTextDocument>
#include <string>
#include <vector>

#include "app/CTrawlixDlgDlg.h"
#include "app/QvFilterListModel.h"
#include "controls/CQvRichEditCtrl.h"
#include "controls/CQvRichEditWrapper.h"

namespace qvtest {

struct StatusLook {
    std::string strText;
    bool bBold = false;
    QColor color;
};

// The id is turned into an index by subtracting kIdStatusFirst, so nId must not lie below it: a
// negative difference would become a huge index in the cast.
inline StatusLook Status(const CTrawlixDlgDlg& dialog, int nId) {
    CQvRichEditWrapper* pLine =
        dialog.Controls().arrStatus[static_cast<std::size_t>(nId - qv::app::kIdStatusFirst)];
    StatusLook look;
    look.strText = pLine->GetPlainText().ToUtf8String();
    QTextCursor cursor(pLine->Inner()->document());
    // charFormat() describes the character before the cursor, so position 1 reads the look of the
    // line's first character; the rest of the line is not looked at.
    cursor.setPosition(1);
    look.bBold = cursor.charFormat().fontWeight() >= QFont::Bold;
    look.color = cursor.charFormat().foreground().color();
    return look;
}

inline std::string StatusText(const CTrawlixDlgDlg& dialog, int nId) {
    return Status(dialog, nId).strText;
}

// "text|type name|type number" for every filter row.
inline std::vector<std::string> FilterRows(const CTrawlixDlgDlg& dialog) {
    // The cast is unchecked: the list's model has to be the QvFilterListModel itself, not a proxy
    // around it.
    const auto* pModel =
        static_cast<const QvFilterListModel*>(dialog.Controls().pFilterList->model());
    std::vector<std::string> rows;
    for (const QvFilterRow& row : pModel->Rows()) {
        rows.push_back(row.strText.ToUtf8String() + "|" + row.strTypeName.ToUtf8String() + "|" +
                       row.strTypeDef.ToUtf8String());
    }
    return rows;
}

}  // namespace qvtest
