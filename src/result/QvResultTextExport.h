// The result list as a dated text file in "user", opened with the program registered for ".txt".
#pragma once

#include "foundation/QvString.h"
#include "result/IQvResultRowSource.h"

namespace qv::result {

// "Result List\n", then "[i] path\n" per row, i zero-padded to the digits of the row count;
// each row's line is logged.
QvString BuildResultText(const IQvResultRowSource& rows);

enum class QvTextExportOutcome {
    Opened,      // written and handed to the registered program
    RunFailed,   // written; the registered program did not start
    NoProgram,   // written; nothing is registered for ".txt"
    NotWritten,  // the file could not be made or written whole; nothing is left of it
};

struct QvTextExportResult {
    QvTextExportOutcome eOutcome = QvTextExportOutcome::NotWritten;
    QvString strPath;  // the file written, or the first name tried
};

// Writes the text as a new file in "user" below the program's folder (made when missing),
// named "%04u-%02u-%02u_%02u-%02u-%02u_Result.txt" of the local time ("..._Result-2.txt" and
// on when that is taken: no file and no link there is ever written through or replaced),
// and starts the registered program with the file as its one argument.
QvTextExportResult SaveResultsToText(const IQvResultRowSource& rows);

}  // namespace qv::result
