// The rows of the result list as the operations read them back: by row and column number.
#pragma once

#include <string_view>

class IQvResultRowSource {
public:
    // The four columns of a row.
    static constexpr int kNameColumn = 0;      // the text after the last separator
    static constexpr int kTypeColumn = 1;      // "File" or "Folder"
    static constexpr int kPathColumn = 2;      // the containing folder
    static constexpr int kFullPathColumn = 3;  // the full path as received

    IQvResultRowSource() = default;
    IQvResultRowSource(const IQvResultRowSource&) = delete;
    IQvResultRowSource& operator=(const IQvResultRowSource&) = delete;
    virtual ~IQvResultRowSource() = default;

    virtual int GetRowCount() const = 0;
    // Valid until the rows change; empty for a cell that does not exist.
    virtual std::u16string_view GetItemText(int nRow, int nColumn) const = 0;
};
