// Writing cells as the first sheet of a new .xlsx file with libxlsxwriter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/QvString.h"
#include "platform/LocalClock.h"

namespace qv::result {

struct QvXlsxCell {
    std::uint32_t nRow = 0;  // from 0
    std::uint16_t nColumn = 0;
    std::string strText;  // valid UTF-8
};

// Column and row of a cell name such as "A1" or "AB12"; false for anything else.
bool ParseCellName(std::u16string_view name, std::uint32_t& nRow, std::uint16_t& nColumn);

// The UTF-8 form a cell can hold: units that are not text (bytes of a name that was not
// UTF-8) become U+FFFD.
std::string ToCellText(std::u16string_view text);

using QvXlsxSheet = std::vector<QvXlsxCell>;

// Writes the sheets in order, their cells (a later one replaces an earlier one of the same
// place), into a file of strFolder under the first dated name not taken
// ("%04u-%02u-%02u_%02u-%02u-%02u_Result.xlsx", then "..._Result-2.xlsx" and on), never
// replacing a file. Every call of the library is checked: the path written, or empty on any
// failure (a cell the sheet cannot hold included), with nothing left behind.
QvString WriteNewWorkbook(const QvString& strFolder, const std::vector<QvXlsxSheet>& sheets,
                          const platform::LocalTime& time);

}  // namespace qv::result
