#include "result/QvXlsxWriterLibrary.h"

#include <string>

#include "platform/SharedLibrary.h"

namespace qv::result {

namespace {

constexpr const char* kXlsxWriterLibrary = "libxlsxwriter.so.4";

bool BindAll(void* pLibrary, QvXlsxWriterLibrary& xlsx, std::string& error) {
    using platform::BindLibraryFunction;
    return BindLibraryFunction(pLibrary, "workbook_new", xlsx.workbook_new, error) &&
           BindLibraryFunction(pLibrary, "workbook_add_worksheet", xlsx.workbook_add_worksheet,
                               error) &&
           BindLibraryFunction(pLibrary, "worksheet_write_string", xlsx.worksheet_write_string,
                               error) &&
           BindLibraryFunction(pLibrary, "workbook_close", xlsx.workbook_close, error);
}

struct LoadedXlsxWriter {
    QvXlsxWriterLibrary functions;
    bool bLoaded = false;

    LoadedXlsxWriter() {
        bLoaded =
            platform::LoadLibraryFunctions(kXlsxWriterLibrary, "no spreadsheet can be written",
                                           [this](void* pLibrary, std::string& error) {
                                               return BindAll(pLibrary, functions, error);
                                           });
    }
};

}  // namespace

const QvXlsxWriterLibrary* XlsxWriter() {
    // Made on the first call; the library it loads is the process's until it ends.
    static const LoadedXlsxWriter s_xlsx;
    return s_xlsx.bLoaded ? &s_xlsx.functions : nullptr;
}

}  // namespace qv::result
