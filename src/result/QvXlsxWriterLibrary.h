// libxlsxwriter, loaded when the first workbook is written: the window starts without it and
// the libraries it pulls in (a zip writer, OpenSSL's libcrypto).
#pragma once

#include <xlsxwriter.h>

namespace qv::result {

// The functions of libxlsxwriter the export calls, named as the library names them.
struct QvXlsxWriterLibrary {
    decltype(&::workbook_new) workbook_new = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
};

// The functions, loaded on the first call; null when the library cannot be loaded (the reason
// has gone to standard error, once), and no workbook can be written then.
const QvXlsxWriterLibrary* XlsxWriter();

}  // namespace qv::result
