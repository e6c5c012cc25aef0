// The result list sent to a spreadsheet application through automation: "Result List" in A1,
// the full path of row i in A(i + 2), in a new workbook left open for the user.
#pragma once

#include <memory>

#include "foundation/QvString.h"
#include "result/IQvDispatch.h"
#include "result/IQvResultRowSource.h"

namespace qv::result {

inline constexpr const char* kExcelProgId = "Excel.Application";

// The fixed dispatch ids of the calls, as the spreadsheet's object model numbers them.
inline constexpr std::int32_t kDispVisible = 0x22E;
inline constexpr std::int32_t kDispWorkbooks = 0x23C;
inline constexpr std::int32_t kDispAdd = 0xB5;
inline constexpr std::int32_t kDispSheets = 0x1E5;
inline constexpr std::int32_t kDispItem = 0xAA;
inline constexpr std::int32_t kDispRange = 0xC5;
inline constexpr std::int32_t kDispValue = 0x6;

// The most a sheet holds: rows, and characters (UTF-16 units) in one cell.
inline constexpr int kSheetRows = 1048576;
inline constexpr int kCellCharacters = 32767;

// "A1", "A2", ... for row numbers counted from 1.
QvString MakeCellName(int nRow);

enum class QvSpreadsheetStart {
    Started,        // an application to send to
    CouldNotStart,  // none running and none could be started: the user is told
    NoDispatch,     // a running one gave no dispatch interface: the command ends silently
};

// A running instance of the spreadsheet, or a new one.
std::shared_ptr<IQvDispatch> StartSpreadsheet(IQvAutomationHost& host, QvSpreadsheetStart& eStart);

enum class QvSpreadsheetSend {
    Sent,         // every row is in a cell, the workbook shown
    PathTooLong,  // a row's path is longer than a cell holds: no call was made
    CallFailed,   // a call failed: the workbook is not shown
    NotShown,     // every cell is written, but the application could not show them
};

struct QvSpreadsheetSendResult {
    QvSpreadsheetSend eSend = QvSpreadsheetSend::CallFailed;
    int nRow = -1;  // the row whose path is too long, or whose cell failed
};

// The calls in order: hidden, a new workbook, its first sheet, A1 and one cell per row, then
// shown. Rows past a sheet's nSheetRows go on to further sheets (Sheets.Add after the last
// one), from A1. Every call's result is checked: the first that fails ends the export, and the
// workbook is not shown.
QvSpreadsheetSendResult SendResultsToSpreadsheet(IQvDispatch& application,
                                                 const IQvResultRowSource& rows,
                                                 int nSheetRows = kSheetRows);

}  // namespace qv::result
