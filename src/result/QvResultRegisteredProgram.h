// Opening a file or folder with the program the desktop has registered for its type.
#pragma once

#include <string_view>

#include "foundation/QvString.h"

namespace qv::result {

enum class QvOpenOutcome { Started, RunFailed, NoProgram };

// The program registered for szExtension (".txt"), or empty.
QvString FindRegisteredProgram(const char16_t* szExtension);

// Starts the program registered for szExtension for the file strPath, as its desktop entry
// says (the whole Exec line, its field codes and Terminal=); the file is never run itself.
QvOpenOutcome OpenWithRegisteredProgram(const char16_t* szExtension, const QvString& strPath);

// A result row: a file by the extension of its name, a folder by the folder type; started as
// OpenWithRegisteredProgram starts a program.
QvOpenOutcome OpenResultRow(std::u16string_view strName, const QvString& strFullPath, bool bFolder);

}  // namespace qv::result
