// Small path rules shared by the folder and file services.
#pragma once

#include <string>
#include <string_view>

#include "foundation/QvString.h"

namespace qv {

// The native (byte) form of a path, restoring bytes that were not valid UTF-8.
inline std::string ToNativePath(const QvString& path) {
    return path.ToUtf8String();
}

// The text form of a native path; bytes that are not valid UTF-8 are carried along, so that
// ToNativePath gives the same bytes back.
inline QvString FromNativePath(std::string_view path) {
    return QvString(path.data(), static_cast<int>(path.size()));
}

// Trailing blanks cut, then one trailing separator at index 1 or later.
QvString NormalizeFolderPath(const QvString& path);

// Creates every missing folder of the path; true when the whole chain exists afterwards.
bool MakeDirChain(const QvString& path);

}  // namespace qv
