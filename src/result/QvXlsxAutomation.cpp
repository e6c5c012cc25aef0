/*
 * Plays the spreadsheet application's side of the dispatch calls in memory. CreateObject gives an
 * Application, and from it Workbooks, Workbook, Sheets, Sheet and Range objects are reached in
 * turn; each answers only the calls its Invoke tests for and returns false for others. They share
 * the Book data through shared pointers, so a cell put through a Range is there when the
 * Application writes the book. That happens when Visible is set to true, and the last path written
 * reaches GetWrittenFile through a shared string.
 */
#include "result/QvXlsxAutomation.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/CQvDirMng.h"
#include "foundation/CQvLogMng.h"
#include "foundation/CQvWinUtilFunc.h"
#include "result/QvResultRegisteredProgram.h"
#include "result/QvSpreadsheetExport.h"
#include "result/QvXlsxFile.h"

namespace qv::result {
namespace {

// The most cells one put may fill, 1048576. Each cell gets its own copy of the text, so this also
// bounds the memory a single call takes.
constexpr std::uint64_t kMaxRangeCells = 1u << 20;

struct Book {
    std::vector<QvXlsxSheet> sheets;
    bool bWritten = false;
};

// What the application's objects share: its workbooks.
struct Books {
    std::vector<std::shared_ptr<Book>> items;
};

// A cell of one sheet of a workbook.
struct SheetOf {
    std::shared_ptr<Book> pBook;
    // An index and not a pointer: adding a sheet may move the vector's elements, while an index
    // stays right because sheets are only appended.
    std::size_t nSheet = 0;

    QvXlsxSheet& Cells() const { return pBook->sheets[nSheet]; }
};

QvVariant Object(std::shared_ptr<IQvDispatch> pObject) {
    return QvVariant::Dispatch(std::move(pObject));
}

// A rectangle of cells, zero-based and with both ends included. The corners must come in order,
// since the sizes are found by subtraction of unsigned values; Sheet sorts them before it makes a
// Range.
class Range final : public IQvDispatch {
public:
    Range(SheetOf sheet, std::uint32_t nTop, std::uint16_t nLeft, std::uint32_t nBottom,
          std::uint16_t nRight)
        : m_sheet(std::move(sheet)),
          m_nTop(nTop),
          m_nLeft(nLeft),
          m_nBottom(nBottom),
          m_nRight(nRight) {}

    bool Invoke(std::int32_t nDispId, QvInvokeKind eKind, const std::vector<QvVariant>& args,
                QvVariant&) override {
        if (nDispId != kDispValue || eKind != QvInvokeKind::PropertyPut || args.size() != 1 ||
            args[0].GetType() != QvVarType::String) {
            return false;
        }
        // A range larger than any sheet ever filled here is refused rather than expanded.
        const std::uint64_t nCells =
            std::uint64_t{m_nBottom - m_nTop + 1u} * (m_nRight - m_nLeft + 1u);
        // The product is taken in 64 bits because rows times columns can exceed 32. For A1 to B3
        // it is 3 * 2 = 6.
        if (nCells > kMaxRangeCells)
            return false;
        // As a cell of the spreadsheet holds it.
        if (args[0].GetString().size() > static_cast<std::size_t>(kCellCharacters) ||
            m_nBottom >= static_cast<std::uint32_t>(kSheetRows)) {
            return false;
        }
        // Reached only after the limits are checked, so a refused put stores nothing. The length
        // limit counts UTF-16 units, before this conversion, and the last row accepted is 1048575,
        // counted from 0.
        const std::string text = ToCellText(args[0].GetString());
        // Cells are appended without a search for an earlier entry, so two puts to one cell leave
        // two entries, which WriteSheet passes on in this order.
        for (std::uint32_t row = m_nTop; row <= m_nBottom; ++row) {
            for (std::uint32_t column = m_nLeft; column <= m_nRight; ++column)
                m_sheet.Cells().push_back({row, static_cast<std::uint16_t>(column), text});
        }
        return true;
    }

private:
    SheetOf m_sheet;
    std::uint32_t m_nTop;
    std::uint16_t m_nLeft;
    std::uint32_t m_nBottom;
    std::uint16_t m_nRight;
};

// Answers Range with one or two cell names, and makes a Range that refers to the same sheet of the
// same book.
class Sheet final : public IQvDispatch {
public:
    explicit Sheet(SheetOf sheet) : m_sheet(std::move(sheet)) {}

    bool Invoke(std::int32_t nDispId, QvInvokeKind eKind, const std::vector<QvVariant>& args,
                QvVariant& result) override {
        if (nDispId != kDispRange || eKind != QvInvokeKind::PropertyGet || args.empty() ||
            args.size() > 2) {
            return false;
        }
        std::uint32_t nRows[2] = {};
        std::uint16_t nColumns[2] = {};
        for (std::size_t k = 0; k < 2; ++k) {
            // A single argument serves as both corners, so "B2" alone is the one cell B2.
            const QvVariant& arg = args[k < args.size() ? k : 0];
            if (arg.GetType() != QvVarType::String ||
                !ParseCellName(arg.GetString(), nRows[k], nColumns[k])) {
                return false;
            }
        }
        // The corners may be given in either order: "B3" and "A1" give rows 0 to 2 and columns 0
        // to 1.
        result = Object(std::make_shared<Range>(
            m_sheet, std::min(nRows[0], nRows[1]), std::min(nColumns[0], nColumns[1]),
            std::max(nRows[0], nRows[1]), std::max(nColumns[0], nColumns[1])));
        return true;
    }

private:
    SheetOf m_sheet;
};

class Sheets final : public IQvDispatch {
public:
    explicit Sheets(std::shared_ptr<Book> pBook) : m_pBook(std::move(pBook)) {}

    // Item(n) of the sheets there are (a new workbook has one); Add(before, after, ...)
    // appends one, wherever it is asked for.
    bool Invoke(std::int32_t nDispId, QvInvokeKind eKind, const std::vector<QvVariant>& args,
                QvVariant& result) override {
        // Item counts from 1, so 1 gives index 0. A number past the last sheet ends at the false
        // below.
        if (nDispId == kDispItem && eKind == QvInvokeKind::PropertyGet && args.size() == 1 &&
            args[0].GetType() == QvVarType::Int16 && args[0].GetInt16() >= 1 &&
            static_cast<std::size_t>(args[0].GetInt16()) <= m_pBook->sheets.size()) {
            result = SheetObject(static_cast<std::size_t>(args[0].GetInt16() - 1));
            return true;
        }
        // An empty argument list passes too, since all_of holds for it.
        if (nDispId == kDispAdd && eKind == QvInvokeKind::Method && args.size() <= 4 &&
            std::all_of(args.begin(), args.end(), [](const QvVariant& arg) {
                return arg.GetType() == QvVarType::Missing || arg.GetType() == QvVarType::Dispatch;
            })) {
            m_pBook->sheets.emplace_back();
            result = SheetObject(m_pBook->sheets.size() - 1);
            return true;
        }
        return false;
    }

private:
    QvVariant SheetObject(std::size_t nSheet) const {
        return Object(std::make_shared<Sheet>(SheetOf{m_pBook, nSheet}));
    }

    std::shared_ptr<Book> m_pBook;
};

class Workbook final : public IQvDispatch {
public:
    explicit Workbook(std::shared_ptr<Book> pBook) : m_pBook(std::move(pBook)) {}

    bool Invoke(std::int32_t nDispId, QvInvokeKind eKind, const std::vector<QvVariant>&,
                QvVariant& result) override {
        if (nDispId != kDispSheets || eKind != QvInvokeKind::PropertyGet)
            return false;
        // A new object for each call is enough, as the state lies in the shared Book and not in
        // the Sheets.
        result = Object(std::make_shared<Sheets>(m_pBook));
        return true;
    }

private:
    std::shared_ptr<Book> m_pBook;
};

class Workbooks final : public IQvDispatch {
public:
    explicit Workbooks(std::shared_ptr<Books> pBooks) : m_pBooks(std::move(pBooks)) {}

    // Add's one argument, a template, is optional and passed as missing.
    bool Invoke(std::int32_t nDispId, QvInvokeKind eKind, const std::vector<QvVariant>& args,
                QvVariant& result) override {
        if (nDispId != kDispAdd || eKind != QvInvokeKind::Method || args.size() > 1 ||
            (args.size() == 1 && args[0].GetType() != QvVarType::Missing)) {
            return false;
        }
        // The one empty sheet is what Item(1) finds. The book is listed in m_pBooks before the
        // caller gets its object, so it is still there to be shown after the caller has let go of
        // everything but the application.
        auto pBook = std::make_shared<Book>();
        pBook->sheets.emplace_back();
        m_pBooks->items.push_back(pBook);
        result = Object(std::make_shared<Workbook>(std::move(pBook)));
        return true;
    }

private:
    std::shared_ptr<Books> m_pBooks;
};

// The root object, which keeps the list of books made through it. pWritten must not be null, as
// ShowBooks writes through it.
class Application final : public IQvDispatch {
public:
    Application(QvString strProgram, QvString strFolder, QvXlsxAutomation::Opener opener,
                std::shared_ptr<QvString> pWritten)
        : m_strProgram(std::move(strProgram)),
          m_strFolder(std::move(strFolder)),
          m_opener(std::move(opener)),
          m_pWritten(std::move(pWritten)) {}

    bool Invoke(std::int32_t nDispId, QvInvokeKind eKind, const std::vector<QvVariant>& args,
                QvVariant& result) override {
        if (nDispId == kDispWorkbooks && eKind == QvInvokeKind::PropertyGet) {
            result = Object(std::make_shared<Workbooks>(m_pBooks));
            return true;
        }
        if (nDispId == kDispVisible && eKind == QvInvokeKind::PropertyPut && args.size() == 1 &&
            args[0].GetType() == QvVarType::Bool) {
            // Hiding succeeds without any effect. Showing answers with what became of the files,
            // so a failed write or start fails the put, and SendResultsToSpreadsheet reports
            // NotShown.
            return !args[0].GetBool() || ShowBooks();
        }
        return false;
    }

private:
    // Each workbook not shown yet becomes a file of its own, opened for the user.
    bool ShowBooks() {
        // One failure turns the answer to false, but the remaining books are still written and
        // opened.
        bool bShown = true;
        for (const std::shared_ptr<Book>& pBook : m_pBooks->items) {
            if (pBook->bWritten)
                continue;
            // Marked before the attempt, so that a book whose write or opening failed is not tried
            // again at the next show.
            pBook->bWritten = true;
            const QvString strFile =
                WriteNewWorkbook(m_strFolder, pBook->sheets, platform::GetLocalTime());
            if (strFile.IsEmpty()) {
                CQvLogMng::GetInstance()->Trace(u"Workbook could not be written in <%s>",
                                                m_strFolder);
                bShown = false;
                continue;
            }
            *m_pWritten = strFile;
            // The opener stands first in the condition, so that it runs even when an earlier book
            // has failed. The path is stored before this, and so is known even if no program
            // starts.
            bShown = m_opener(m_strProgram, strFile) && bShown;
        }
        return bShown;
    }

    QvString m_strProgram;
    QvString m_strFolder;
    QvXlsxAutomation::Opener m_opener;
    // Shared with the QvXlsxAutomation that made this object, so the path can be read there after
    // the application is gone.
    std::shared_ptr<QvString> m_pWritten;
    std::shared_ptr<Books> m_pBooks = std::make_shared<Books>();
};

// Started as the ".xlsx" program's desktop entry says, never by its first word alone.
bool RunWithFile(const QvString&, const QvString& strFile) {
    // The program name passed in goes unused; the type is what the program is chosen by.
    return OpenWithRegisteredProgram(u".xlsx", strFile) == QvOpenOutcome::Started;
}

}  // namespace

QvActiveObject QvXlsxAutomation::GetActiveObject(const char*,
                                                 std::shared_ptr<IQvDispatch>& pObject) {
    // NotRunning sends StartSpreadsheet on to CreateObject; the reset leaves no earlier object in
    // the caller's pointer.
    pObject.reset();
    return QvActiveObject::NotRunning;
}

std::shared_ptr<IQvDispatch> QvXlsxAutomation::CreateObject(const char* szProgId) {
    if (szProgId == nullptr || std::strcmp(szProgId, kExcelProgId) != 0)
        return nullptr;
    const QvString strProgram = FindRegisteredProgram(u".xlsx");
    // Found out before a book is built, so that an export without a program to open it ends at the
    // start and leaves no file.
    if (strProgram.IsEmpty())
        return nullptr;
    const QvString strFolder = m_strFolder.IsEmpty()
                                   ? CQvDirMng::GetInstance()->GetModulePath(QvString(u"temp"))
                                   : m_strFolder;
    CQvDirMng::GetInstance()->MakeDirs(strFolder);
    // An empty m_opener, as the default constructor leaves it, means RunWithFile. Applications
    // made by one host share m_pWritten, so a later export replaces the path of an earlier one.
    return std::make_shared<Application>(strProgram, strFolder,
                                         m_opener ? m_opener : Opener(RunWithFile), m_pWritten);
}

QvString QvXlsxAutomation::GetWrittenFile() const {
    return *m_pWritten;
}

}  // namespace qv::result
