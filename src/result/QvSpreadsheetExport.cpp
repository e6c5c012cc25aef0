#include "result/QvSpreadsheetExport.h"

#include <string>

namespace qv::result {
namespace {

std::shared_ptr<IQvDispatch> Get(IQvDispatch* pObject, std::int32_t nDispId, QvInvokeKind eKind,
                                 const std::vector<QvVariant>& args = {}) {
    if (pObject == nullptr)
        return nullptr;
    QvVariant result;
    pObject->Invoke(nDispId, eKind, args, result);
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

void PutCell(IQvDispatch* pSheet, int nRow, std::u16string_view text) {
    const std::shared_ptr<IQvDispatch> pRange = Get(pSheet, kDispRange, QvInvokeKind::PropertyGet,
                                                    {CellArgument(nRow), CellArgument(nRow)});
    Put(pRange.get(), kDispValue, QvVariant::String(std::u16string(text)));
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

bool SendResultsToSpreadsheet(IQvDispatch& application, const IQvResultRowSource& rows) {
    Put(&application, kDispVisible, QvVariant::Bool(false));
    const auto pWorkbooks = Get(&application, kDispWorkbooks, QvInvokeKind::PropertyGet);
    const auto pWorkbook =
        Get(pWorkbooks.get(), kDispAdd, QvInvokeKind::Method, {QvVariant::Missing()});
    const auto pSheets = Get(pWorkbook.get(), kDispSheets, QvInvokeKind::PropertyGet);
    const auto pSheet =
        Get(pSheets.get(), kDispItem, QvInvokeKind::PropertyGet, {QvVariant::Int16(1)});
    PutCell(pSheet.get(), 1, u"Result List");
    const int nCount = rows.GetRowCount();
    for (int i = 0; i < nCount; ++i)
        PutCell(pSheet.get(), i + 2, rows.GetItemText(i, IQvResultRowSource::kFullPathColumn));
    return Put(&application, kDispVisible, QvVariant::Bool(true));
}

}  // namespace qv::result
