/*
 * Writes sheets of text cells to a new workbook file, and converts the cell names and texts that
 * go into it. WriteNewWorkbook has the whole book written under a reserved temporary name and then
 * renames it to the first dated name that is free, so a book written only in part does not appear
 * under a dated name. Once the temporary name is reserved, a failure removes that file and gives
 * an empty path.
 */
#include "result/QvXlsxFile.h"

#include "foundation/QvPath.h"
#include "foundation/QvUtf.h"
#include "platform/FolderOps.h"
#include "platform/PathSep.h"
#include "platform/RenameNoReplace.h"
#include "platform/TempName.h"
#include "result/QvDatedFileName.h"
#include "result/QvXlsxWriterLibrary.h"

namespace qv::result {
namespace {

bool WriteSheet(const QvXlsxWriterLibrary& xlsx, lxw_workbook* pBook, const QvXlsxSheet& cells) {
    lxw_worksheet* pSheet = xlsx.workbook_add_worksheet(pBook, nullptr);
    if (pSheet == nullptr)
        return false;
    for (const QvXlsxCell& cell : cells) {
        if (xlsx.worksheet_write_string(pSheet, cell.nRow, cell.nColumn, cell.strText.c_str(),
                                        nullptr) != LXW_NO_ERROR) {
            return false;
        }
    }
    return true;
}

bool WriteSheets(const std::string& path, const std::vector<QvXlsxSheet>& sheets) {
    const QvXlsxWriterLibrary* pXlsx = XlsxWriter();
    if (pXlsx == nullptr)
        return false;
    lxw_workbook* pBook = pXlsx->workbook_new(path.c_str());
    if (pBook == nullptr)
        return false;
    bool bWritten = true;
    // After a failed sheet the short circuit skips the others, and control still reaches the
    // close.
    for (const QvXlsxSheet& sheet : sheets)
        bWritten = bWritten && WriteSheet(*pXlsx, pBook, sheet);
    // Closed in any case: that frees the workbook, and writes the file only when all is well.
    return pXlsx->workbook_close(pBook) == LXW_NO_ERROR && bWritten;
}

}  // namespace

// Takes capital letters, then digits, and nothing else. Both results are zero-based and stay
// untouched on failure: "AB12" has column 1 * 26 + 2 = 28, stored as 27, and row 11.
bool ParseCellName(std::u16string_view name, std::uint32_t& nRow, std::uint16_t& nColumn) {
    std::size_t at = 0;
    std::uint32_t column = 0;
    // Both loops stop once their value is out of range, so a long name cannot wrap round to a
    // valid cell; the test after them refuses it.
    while (at < name.size() && name[at] >= u'A' && name[at] <= u'Z' && column <= 16384) {
        column = column * 26 + static_cast<std::uint32_t>(name[at] - u'A' + 1);
        ++at;
    }
    std::uint64_t row = 0;
    const std::size_t digits = at;
    while (at < name.size() && name[at] >= u'0' && name[at] <= u'9' && row <= 0xFFFFFFFFu) {
        row = row * 10 + static_cast<std::uint64_t>(name[at] - u'0');
        ++at;
    }
    if (digits == 0 || at == digits || at != name.size() || column > 16384 || row == 0 ||
        row > 0xFFFFFFFFu) {
        return false;
    }
    nColumn = static_cast<std::uint16_t>(column - 1);
    nRow = static_cast<std::uint32_t>(row - 1);
    return true;
}

std::string ToCellText(std::u16string_view text) {
    if (!HasLoneSurrogate(text.data(), text.size()))
        return Utf16ToUtf8(text);
    std::u16string clean(text);
    for (std::size_t i = 0; i < clean.size(); ++i) {
        const char16_t unit = clean[i];
        const bool bHigh = unit >= 0xD800 && unit <= 0xDBFF;
        const bool bLow = unit >= 0xDC00 && unit <= 0xDFFF;
        // A high unit with a low one after it is a whole pair; the extra step passes over the
        // second half, which would otherwise be replaced as a lone one.
        if (bHigh && i + 1 < clean.size() && clean[i + 1] >= 0xDC00 && clean[i + 1] <= 0xDFFF) {
            ++i;
        } else if (bHigh || bLow) {
            clean[i] = 0xFFFD;
        }
    }
    return Utf16ToUtf8(clean);
}

QvString WriteNewWorkbook(const QvString& strFolder, const std::vector<QvXlsxSheet>& sheets,
                          const platform::LocalTime& time) {
    QvString strFirst;
    strFirst.Format(u"%s%c%s", strFolder, kPathSep, MakeDatedFileName(time, 1, u".xlsx"));
    std::string temp;
    // Made beside the first dated name, in the folder the attempts use, so that the rename need
    // not cross file systems.
    if (!platform::ReserveTempBeside(ToNativePath(strFirst), "qvxlsx", temp))
        return QvString(u"");
    if (!WriteSheets(temp, sheets)) {
        platform::RemoveFile(temp.c_str());
        return QvString(u"");
    }
    for (int nAttempt = 1; nAttempt <= kMaxNameAttempts; ++nAttempt) {
        QvString strPath;
        strPath.Format(u"%s%c%s", strFolder, kPathSep, MakeDatedFileName(time, nAttempt, u".xlsx"));
        switch (platform::RenameNoReplace(temp.c_str(), ToNativePath(strPath).c_str())) {
            case platform::RenameOutcome::Renamed:
                return strPath;
            case platform::RenameOutcome::TargetExists:
                // Goes on with the for loop: the next number is tried with the same temporary
                // file.
                continue;
            case platform::RenameOutcome::Failed:
                // The break leaves only the switch, so the counter is set to its last value to end
                // the loop too.
                nAttempt = kMaxNameAttempts;
                break;
        }
    }
    platform::RemoveFile(temp.c_str());
    return QvString(u"");
}

}  // namespace qv::result
