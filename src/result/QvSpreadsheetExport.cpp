/*
 * Drives a spreadsheet application through dispatch calls to fill a new workbook with the result
 * paths. StartSpreadsheet supplies the application object; SendResultsToSpreadsheet walks from it
 * to workbooks, workbook, sheets and sheet, each object being the result of a call on the one
 * before. Get and Put accept a null object and report failure, so a break early in that chain
 * surfaces at the first cell write.
 */
#include "result/QvSpreadsheetExport.h"

#include <string>

namespace qv::result {
namespace {

// Null stands alike for a null object, a failed call and a result that is no dispatch object.
std::shared_ptr<IQvDispatch> Get(IQvDispatch* pObject, std::int32_t nDispId, QvInvokeKind eKind,
                                 const std::vector<QvVariant>& args = {}) {
    if (pObject == nullptr)
        return nullptr;
    QvVariant result;
    if (!pObject->Invoke(nDispId, eKind, args, result))
        return nullptr;
    return result.GetType() == QvVarType::Dispatch ? result.GetDispatch() : nullptr;
}

bool Put(IQvDispatch* pObject, std::int32_t nDispId, QvVariant value) {
    if (pObject == nullptr)
        return false;
    QvVariant result;
    return pObject->Invoke(nDispId, QvInvokeKind::PropertyPut, {std::move(value)}, result);
}

QvVariant CellArgument(int nRow) {
    return QvVariant::String(std::u16string(MakeCellName(nRow).View()));
}

bool PutCell(IQvDispatch* pSheet, int nRow, std::u16string_view text) {
    // The cell is asked for as a range with two equal corners, "A5" to "A5" for row 5.
    const std::shared_ptr<IQvDispatch> pRange = Get(pSheet, kDispRange, QvInvokeKind::PropertyGet,
                                                    {CellArgument(nRow), CellArgument(nRow)});
    return Put(pRange.get(), kDispValue, QvVariant::String(std::u16string(text)));
}

std::u16string_view PathOf(const IQvResultRowSource& rows, int nRow) {
    return rows.GetItemText(nRow, IQvResultRowSource::kFullPathColumn);
}

// The first row whose path exceeds the cell limit, or -1; a path of exactly kCellCharacters still
// passes.
int FirstTooLong(const IQvResultRowSource& rows) {
    const int nCount = rows.GetRowCount();
    for (int i = 0; i < nCount; ++i) {
        if (PathOf(rows, i).size() > static_cast<std::size_t>(kCellCharacters))
            return i;
    }
    return -1;
}

QvSpreadsheetSendResult Failed(int nRow) {
    return QvSpreadsheetSendResult{QvSpreadsheetSend::CallFailed, nRow};
}

}  // namespace

QvString MakeCellName(int nRow) {
    QvString strName;
    strName.Format(u"%c%d", u'A', nRow);
    return strName;
}

std::shared_ptr<IQvDispatch> StartSpreadsheet(IQvAutomationHost& host, QvSpreadsheetStart& eStart) {
    std::shared_ptr<IQvDispatch> pApplication;
    switch (host.GetActiveObject(kExcelProgId, pApplication)) {
        case QvActiveObject::Running:
            // Running without an object counts as having no dispatch interface; no second instance
            // is started then.
            if (pApplication) {
                eStart = QvSpreadsheetStart::Started;
                return pApplication;
            }
            eStart = QvSpreadsheetStart::NoDispatch;
            return nullptr;
        case QvActiveObject::NoDispatch:
            eStart = QvSpreadsheetStart::NoDispatch;
            return nullptr;
        case QvActiveObject::NotRunning:
            break;
    }
    pApplication = host.CreateObject(kExcelProgId);
    eStart = pApplication ? QvSpreadsheetStart::Started : QvSpreadsheetStart::CouldNotStart;
    return pApplication;
}

QvSpreadsheetSendResult SendResultsToSpreadsheet(IQvDispatch& application,
                                                 const IQvResultRowSource& rows, int nSheetRows) {
    // Checked ahead of the calls, so that a path too long leaves no half-filled workbook behind.
    if (const int nTooLong = FirstTooLong(rows); nTooLong >= 0)
        return QvSpreadsheetSendResult{QvSpreadsheetSend::PathTooLong, nTooLong};
    if (!Put(&application, kDispVisible, QvVariant::Bool(false)))
        return Failed(-1);
    const auto pWorkbooks = Get(&application, kDispWorkbooks, QvInvokeKind::PropertyGet);
    const auto pWorkbook =
        Get(pWorkbooks.get(), kDispAdd, QvInvokeKind::Method, {QvVariant::Missing()});
    const auto pSheets = Get(pWorkbook.get(), kDispSheets, QvInvokeKind::PropertyGet);
    std::shared_ptr<IQvDispatch> pSheet =
        Get(pSheets.get(), kDispItem, QvInvokeKind::PropertyGet, {QvVariant::Int16(1)});
    // A null from a step above makes this write fail, which is why those steps are not checked one
    // by one. No row is involved yet, hence -1.
    if (!PutCell(pSheet.get(), 1, u"Result List"))
        return Failed(-1);
    // The first sheet starts below the heading; each further one at its first row.
    int nCell = 2;
    const int nCount = rows.GetRowCount();
    for (int i = 0; i < nCount; ++i, ++nCell) {
        // With nSheetRows of 3, rows 0 and 1 go to A2 and A3 of the first sheet and row 2 to A1 of
        // a second one.
        if (nCell > nSheetRows) {
            // The current sheet goes in the second place, as the one to add after. If the call
            // fails, pSheet becomes null and the PutCell below reports this row.
            pSheet = Get(pSheets.get(), kDispAdd, QvInvokeKind::Method,
                         {QvVariant::Missing(), QvVariant::Dispatch(pSheet)});
            nCell = 1;
        }
        if (!PutCell(pSheet.get(), nCell, PathOf(rows, i)))
            return Failed(i);
    }
    if (!Put(&application, kDispVisible, QvVariant::Bool(true)))
        return QvSpreadsheetSendResult{QvSpreadsheetSend::NotShown, -1};
    return QvSpreadsheetSendResult{QvSpreadsheetSend::Sent, -1};
}

}  // namespace qv::result
