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

constexpr std::uint64_t kMaxRangeCells = 1u << 20;

struct Book {
    std::vector<QvXlsxCell> cells;
    bool bWritten = false;
};

// What the application's objects share: its workbooks.
struct Books {
    std::vector<std::shared_ptr<Book>> items;
};

QvVariant Object(std::shared_ptr<IQvDispatch> pObject) {
    return QvVariant::Dispatch(std::move(pObject));
}

class Range final : public IQvDispatch {
public:
    Range(std::shared_ptr<Book> pBook, std::uint32_t nTop, std::uint16_t nLeft,
          std::uint32_t nBottom, std::uint16_t nRight)
        : m_pBook(std::move(pBook)),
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
        if (nCells > kMaxRangeCells)
            return false;
        const std::string text = ToCellText(args[0].GetString());
        for (std::uint32_t row = m_nTop; row <= m_nBottom; ++row) {
            for (std::uint32_t column = m_nLeft; column <= m_nRight; ++column)
                m_pBook->cells.push_back({row, static_cast<std::uint16_t>(column), text});
        }
        return true;
    }

private:
    std::shared_ptr<Book> m_pBook;
    std::uint32_t m_nTop;
    std::uint16_t m_nLeft;
    std::uint32_t m_nBottom;
    std::uint16_t m_nRight;
};

class Sheet final : public IQvDispatch {
public:
    explicit Sheet(std::shared_ptr<Book> pBook) : m_pBook(std::move(pBook)) {}

    bool Invoke(std::int32_t nDispId, QvInvokeKind eKind, const std::vector<QvVariant>& args,
                QvVariant& result) override {
        if (nDispId != kDispRange || eKind != QvInvokeKind::PropertyGet || args.empty() ||
            args.size() > 2) {
            return false;
        }
        std::uint32_t nRows[2] = {};
        std::uint16_t nColumns[2] = {};
        for (std::size_t k = 0; k < 2; ++k) {
            const QvVariant& arg = args[k < args.size() ? k : 0];
            if (arg.GetType() != QvVarType::String ||
                !ParseCellName(arg.GetString(), nRows[k], nColumns[k])) {
                return false;
            }
        }
        result = Object(std::make_shared<Range>(
            m_pBook, std::min(nRows[0], nRows[1]), std::min(nColumns[0], nColumns[1]),
            std::max(nRows[0], nRows[1]), std::max(nColumns[0], nColumns[1])));
        return true;
    }

private:
    std::shared_ptr<Book> m_pBook;
};

class Sheets final : public IQvDispatch {
public:
    explicit Sheets(std::shared_ptr<Book> pBook) : m_pBook(std::move(pBook)) {}

    // A new workbook has one sheet.
    bool Invoke(std::int32_t nDispId, QvInvokeKind eKind, const std::vector<QvVariant>& args,
                QvVariant& result) override {
        if (nDispId != kDispItem || eKind != QvInvokeKind::PropertyGet || args.size() != 1 ||
            args[0].GetType() != QvVarType::Int16 || args[0].GetInt16() != 1) {
            return false;
        }
        result = Object(std::make_shared<Sheet>(m_pBook));
        return true;
    }

private:
    std::shared_ptr<Book> m_pBook;
};

class Workbook final : public IQvDispatch {
public:
    explicit Workbook(std::shared_ptr<Book> pBook) : m_pBook(std::move(pBook)) {}

    bool Invoke(std::int32_t nDispId, QvInvokeKind eKind, const std::vector<QvVariant>&,
                QvVariant& result) override {
        if (nDispId != kDispSheets || eKind != QvInvokeKind::PropertyGet)
            return false;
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
        auto pBook = std::make_shared<Book>();
        m_pBooks->items.push_back(pBook);
        result = Object(std::make_shared<Workbook>(std::move(pBook)));
        return true;
    }

private:
    std::shared_ptr<Books> m_pBooks;
};

class Application final : public IQvDispatch {
public:
    Application(QvString strProgram, QvString strFolder, QvXlsxAutomation::Opener opener)
        : m_strProgram(std::move(strProgram)),
          m_strFolder(std::move(strFolder)),
          m_opener(std::move(opener)) {}

    bool Invoke(std::int32_t nDispId, QvInvokeKind eKind, const std::vector<QvVariant>& args,
                QvVariant& result) override {
        if (nDispId == kDispWorkbooks && eKind == QvInvokeKind::PropertyGet) {
            result = Object(std::make_shared<Workbooks>(m_pBooks));
            return true;
        }
        if (nDispId == kDispVisible && eKind == QvInvokeKind::PropertyPut && args.size() == 1 &&
            args[0].GetType() == QvVarType::Bool) {
            return !args[0].GetBool() || ShowBooks();
        }
        return false;
    }

private:
    // Each workbook not shown yet becomes a file of its own, opened for the user.
    bool ShowBooks() {
        bool bShown = true;
        for (const std::shared_ptr<Book>& pBook : m_pBooks->items) {
            if (pBook->bWritten)
                continue;
            pBook->bWritten = true;
            const QvString strFile =
                WriteNewWorkbook(m_strFolder, pBook->cells, platform::GetLocalTime());
            if (strFile.IsEmpty()) {
                CQvLogMng::GetInstance()->Trace(u"Workbook could not be written in <%s>",
                                                m_strFolder);
                bShown = false;
                continue;
            }
            bShown = m_opener(m_strProgram, strFile) && bShown;
        }
        return bShown;
    }

    QvString m_strProgram;
    QvString m_strFolder;
    QvXlsxAutomation::Opener m_opener;
    std::shared_ptr<Books> m_pBooks = std::make_shared<Books>();
};

// Started as the ".xlsx" program's desktop entry says, never by its first word alone.
bool RunWithFile(const QvString&, const QvString& strFile) {
    return OpenWithRegisteredProgram(u".xlsx", strFile) == QvOpenOutcome::Started;
}

}  // namespace

QvActiveObject QvXlsxAutomation::GetActiveObject(const char*,
                                                 std::shared_ptr<IQvDispatch>& pObject) {
    pObject.reset();
    return QvActiveObject::NotRunning;
}

std::shared_ptr<IQvDispatch> QvXlsxAutomation::CreateObject(const char* szProgId) {
    if (szProgId == nullptr || std::strcmp(szProgId, kExcelProgId) != 0)
        return nullptr;
    const QvString strProgram = FindRegisteredProgram(u".xlsx");
    if (strProgram.IsEmpty())
        return nullptr;
    const QvString strFolder = m_strFolder.IsEmpty()
                                   ? CQvDirMng::GetInstance()->GetModulePath(QvString(u"temp"))
                                   : m_strFolder;
    CQvDirMng::GetInstance()->MakeDirs(strFolder);
    return std::make_shared<Application>(strProgram, strFolder,
                                         m_opener ? m_opener : Opener(RunWithFile));
}

}  // namespace qv::result
