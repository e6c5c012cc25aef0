#include "result/QvXlsxFile.h"

#include "foundation/QvPath.h"
#include "foundation/QvUtf.h"
#include "platform/FolderOps.h"
#include "platform/PathSep.h"
#include "platform/RenameNoReplace.h"
#include "platform/TempName.h"
#include "result/QvXlsxWriterLibrary.h"

namespace qv::result {
namespace {

constexpr int kMaxAttempts = 1000;

bool WriteCells(const std::string& path, const std::vector<QvXlsxCell>& cells) {
    const QvXlsxWriterLibrary* pXlsx = XlsxWriter();
    if (pXlsx == nullptr)
        return false;
    lxw_workbook* pBook = pXlsx->workbook_new(path.c_str());
    if (pBook == nullptr)
        return false;
    lxw_worksheet* pSheet = pXlsx->workbook_add_worksheet(pBook, nullptr);
    if (pSheet != nullptr) {
        for (const QvXlsxCell& cell : cells) {
            pXlsx->worksheet_write_string(pSheet, cell.nRow, cell.nColumn, cell.strText.c_str(),
                                          nullptr);
        }
    }
    return pXlsx->workbook_close(pBook) == LXW_NO_ERROR && pSheet != nullptr;
}

}  // namespace

bool ParseCellName(std::u16string_view name, std::uint32_t& nRow, std::uint16_t& nColumn) {
    std::size_t at = 0;
    std::uint32_t column = 0;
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
        if (bHigh && i + 1 < clean.size() && clean[i + 1] >= 0xDC00 && clean[i + 1] <= 0xDFFF) {
            ++i;
        } else if (bHigh || bLow) {
            clean[i] = 0xFFFD;
        }
    }
    return Utf16ToUtf8(clean);
}

QvString MakeWorkbookName(const platform::LocalTime& time, int nAttempt) {
    QvString strName;
    strName.Format(u"%04u-%02u-%02u_%02u-%02u-%02u_Result", time.year, time.month, time.day,
                   time.hour, time.minute, time.second);
    if (nAttempt >= 2) {
        QvString strSuffix;
        strSuffix.Format(u"-%d", nAttempt);
        strName.Append(strSuffix);
    }
    strName.Append(u".xlsx");
    return strName;
}

QvString WriteNewWorkbook(const QvString& strFolder, const std::vector<QvXlsxCell>& cells,
                          const platform::LocalTime& time) {
    QvString strFirst;
    strFirst.Format(u"%s%c%s", strFolder, kPathSep, MakeWorkbookName(time, 1));
    std::string temp;
    if (!platform::ReserveTempBeside(ToNativePath(strFirst), "qvxlsx", temp))
        return QvString(u"");
    if (!WriteCells(temp, cells)) {
        platform::RemoveFile(temp.c_str());
        return QvString(u"");
    }
    for (int nAttempt = 1; nAttempt <= kMaxAttempts; ++nAttempt) {
        QvString strPath;
        strPath.Format(u"%s%c%s", strFolder, kPathSep, MakeWorkbookName(time, nAttempt));
        switch (platform::RenameNoReplace(temp.c_str(), ToNativePath(strPath).c_str())) {
            case platform::RenameOutcome::Renamed:
                return strPath;
            case platform::RenameOutcome::TargetExists:
                continue;
            case platform::RenameOutcome::Failed:
                nAttempt = kMaxAttempts;
                break;
        }
    }
    platform::RemoveFile(temp.c_str());
    return QvString(u"");
}

}  // namespace qv::result
