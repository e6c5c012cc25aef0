// What every operation on the result rows works with: the rows, the owner and the stop signal,
// and what it reports at its end.
#pragma once

#include "foundation/QvEvent.h"
#include "result/IQvResultSubWndDelegate.h"
#include "result/QvResultRowList.h"

struct QvResultRun {
    // Read row by row, and told what became of each.
    QvResultRowList& rows;
    // Receives the progress events; may be null.
    IQvResultSubWndDelegate* pDelegate = nullptr;
    // Once set, the operation ends after the row in hand; may be null.
    const QvEvent* pStop = nullptr;

    bool IsStopped() const { return pStop != nullptr && pStop->IsSet(); }
    int RowCount() const { return rows.GetRowCount(); }
    std::u16string_view Text(int nRow, int nColumn) const {
        return rows.GetItemText(nRow, nColumn);
    }
    bool IsFileRow(int nRow) const {
        return Text(nRow, IQvResultRowSource::kTypeColumn) == u"File";
    }
};

struct QvResultRunEnd {
    int nSucceeded = 0;
    int nFailed = 0;
    // A stop came before every row was done.
    bool bStopped = false;
};
