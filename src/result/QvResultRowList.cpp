#include "result/QvResultRowList.h"

std::u16string_view QvResultRowList::GetItemText(int nRow, int nColumn) const {
    const QvResultRow* pRow = GetRow(nRow);
    if (pRow == nullptr)
        return {};
    switch (nColumn) {
        case kNameColumn:
            return pRow->Name();
        case kTypeColumn:
            return pRow->Kind();
        case kPathColumn:
            return pRow->Folder();
        case kFullPathColumn:
            return pRow->strFullPath.View();
        default:
            return {};
    }
}

const QvResultRow* QvResultRowList::GetRow(int nRow) const {
    if (nRow < 0 || static_cast<std::size_t>(nRow) >= m_rows.size())
        return nullptr;
    return &m_rows[static_cast<std::size_t>(nRow)];
}
