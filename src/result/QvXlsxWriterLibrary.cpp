/*
 * Binds four libxlsxwriter functions at run time. XlsxWriter passes the library name, a failure
 * text and BindAll to LoadLibraryOnce, whose result callers must check for null before they use a
 * pointer.
 */
#include "result/QvXlsxWriterLibrary.h"

#include <string>

#include "platform/SharedLibrary.h"

namespace qv::result {

namespace {

constexpr const char* kXlsxWriterLibrary = "libxlsxwriter.so.4";

// The chain stops at the first name that fails to bind, so true means all four pointers are set.
bool BindAll(void* pLibrary, QvXlsxWriterLibrary& xlsx, std::string& error) {
    using platform::BindLibraryFunction;
    return BindLibraryFunction(pLibrary, "workbook_new", xlsx.workbook_new, error) &&
           BindLibraryFunction(pLibrary, "workbook_add_worksheet", xlsx.workbook_add_worksheet,
                               error) &&
           BindLibraryFunction(pLibrary, "worksheet_write_string", xlsx.worksheet_write_string,
                               error) &&
           BindLibraryFunction(pLibrary, "workbook_close", xlsx.workbook_close, error);
}

}  // namespace

const QvXlsxWriterLibrary* XlsxWriter() {
    return platform::LoadLibraryOnce<QvXlsxWriterLibrary>(
        kXlsxWriterLibrary, "no spreadsheet can be written", &BindAll);
}

}  // namespace qv::result
