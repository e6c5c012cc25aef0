// Conversions between the system's UTF-16 strings and Qt's, unit for unit.
#pragma once

#include <QString>
#include <string_view>

#include "foundation/QvString.h"

namespace qv::ui {

inline QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString ToQString(const QvString& text) {
    return ToQString(text.View());
}

inline QvString ToQvString(const QString& text) {
    return QvString(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int>(text.size()));
}

}  // namespace qv::ui
