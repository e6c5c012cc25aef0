// Opening a file or folder with the program the desktop has registered for its type.
#pragma once

#include <string_view>

#include "foundation/QvString.h"

namespace qv::result {

enum class QvOpenOutcome { Started, RunFailed, NoProgram };

// The program registered for szExtension (".txt"), or empty.
QvString FindRegisteredProgram(const char16_t* szExtension);

// Starts the program registered for szExtension with strPath as its one argument, quoted so
// that blanks and quotes in the path reach it unchanged.
QvOpenOutcome OpenWithRegisteredProgram(const char16_t* szExtension, const QvString& strPath);

// A result row: a file by the extension of its name, a folder by the folder type.
QvOpenOutcome OpenResultRow(std::u16string_view strName, const QvString& strFullPath, bool bFolder);

}  // namespace qv::result
