// Small path rules shared by the folder and file services.
#pragma once

#include <string>

#include "foundation/QvString.h"

namespace qv {

// The native (byte) form of a path, restoring bytes that were not valid UTF-8.
inline std::string ToNativePath(const QvString& path) {
    return path.ToUtf8String();
}

// Trailing blanks cut, then one trailing separator at index 1 or later.
QvString NormalizeFolderPath(const QvString& path);

// Creates every missing folder of the path; true when the whole chain exists afterwards.
bool MakeDirChain(const QvString& path);

}  // namespace qv
