/*
 * Provides the spreadsheet calls without a spreadsheet application, by writing an .xlsx file and
 * opening it with the registered program. The fixture registers a program, gives the automation a
 * temporary folder and swaps the opener for one that notes its arguments in m_opened. Export runs
 * the same start and send functions as a real export; the cells are collected from the calls, and
 * making the application visible writes and opens the workbook. The last tests call the file
 * writer and the cell name parser directly.
 */
#include "result/QvXlsxAutomation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>

#include "platform/ArgDumpReader.h"
#include "result/QvSpreadsheetExport.h"
#include "result/QvXlsxFile.h"
#include "result/ResultTestSupport.h"
#include "result/XlsxReadBack.h"

namespace {

namespace fs = std::filesystem;
using Cells = std::vector<std::pair<std::string, std::string>>;

class QvXlsxAutomationTest : public testing::Test {
protected:
    void SetUp() override {
        // The program's name holds a blank, so a registration that is cut at blanks would show in
        // m_opened. It only has to be found, as the noting opener does not run it.
        m_tree.AddFile("bin/sheet app", "#!/bin/sh\n");
        qvtest::RegisterProgram(m_tree, m_env, ".xlsx",
                                "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
                                m_tree.Path("bin/sheet app"));
        m_tree.AddFolder("temp");
    }

    qv::result::QvXlsxAutomation Automation() {
        return qv::result::QvXlsxAutomation(
            qvtest::Qv(m_tree.Path("temp")),
            [this](const QvString& strProgram, const QvString& strFile) {
                m_opened.emplace_back(qvtest::Utf8(strProgram.View()),
                                      qvtest::Utf8(strFile.View()));
                return true;
            });
    }

    // Runs the whole export of the rows; false when the application could not show them.
    bool Export(qv::result::QvXlsxAutomation& automation) {
        qv::result::QvSpreadsheetStart eStart = qv::result::QvSpreadsheetStart::CouldNotStart;
        const auto pApp = qv::result::StartSpreadsheet(automation, eStart);
        EXPECT_EQ(eStart, qv::result::QvSpreadsheetStart::Started);
        // Rows are sent only if an application was obtained. The start is expected to succeed in
        // any case, so a false result from a passing test means that the sending failed.
        return pApp && qv::result::SendResultsToSpreadsheet(*pApp, m_rows).eSend ==
                           qv::result::QvSpreadsheetSend::Sent;
    }

    std::vector<std::string> TempFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_tree.Path("temp")))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified; sorting makes the list comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    qvtest::TempTree m_tree;
    qvtest::ScopedEnv m_env;
    QvResultRowList m_rows;
    std::vector<std::pair<std::string, std::string>> m_opened;
};

TEST_F(QvXlsxAutomationTest, TheWorkbookHoldsTheHeadingAndOnePathPerRow) {
    // The ampersand and the angle brackets are markup in the sheet's XML. They must be escaped
    // when written, so that reading back gives the plain path again.
    qvtest::FillRows(m_rows, {"/a/x.txt", "/a/caf\xC3\xA9 & <b>.txt"}, {"/a/dir"});
    auto automation = Automation();

    ASSERT_TRUE(Export(automation));

    const std::vector<std::string> files = TempFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(
        std::regex_match(files[0], std::regex(R"(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d_Result\.xlsx)")))
        << files[0];
    const std::string path = m_tree.Path("temp/" + files[0]);
    // One entry means that the file was opened once, and with the full path of the file found in
    // the folder.
    EXPECT_EQ(
        m_opened,
        (std::vector<std::pair<std::string, std::string>>{{m_tree.Path("bin/sheet app"), path}}));
    EXPECT_EQ(qvtest::ReadSheetStrings(path), (Cells{{"A1", "Result List"},
                                                     {"A2", "/a/x.txt"},
                                                     {"A3", "/a/caf\xC3\xA9 & <b>.txt"},
                                                     {"A4", "/a/dir"}}));
}

TEST_F(QvXlsxAutomationTest, AnEmptyListFillsOnlyA1) {
    auto automation = Automation();
    ASSERT_TRUE(Export(automation));
    ASSERT_EQ(TempFiles().size(), 1u);
    EXPECT_EQ(qvtest::ReadSheetStrings(m_tree.Path("temp/" + TempFiles()[0])),
              (Cells{{"A1", "Result List"}}));
}

TEST_F(QvXlsxAutomationTest, EachExportWritesANewFileAndReplacesNone) {
    qvtest::FillRows(m_rows, {"/a/first.txt"});
    auto automation = Automation();
    ASSERT_TRUE(Export(automation));
    qvtest::FillRows(m_rows, {"/a/second.txt"});
    // Both exports can fall into the same second and so start from the same dated name. The second
    // has to find a free one instead of writing over the first.
    ASSERT_TRUE(Export(automation));

    const std::vector<std::string> files = TempFiles();
    ASSERT_EQ(files.size(), 2u);
    ASSERT_EQ(m_opened.size(), 2u);
    EXPECT_NE(m_opened[0].second, m_opened[1].second);
    // Index 0 is the heading in A1, so index 1 is the first path, in A2.
    EXPECT_EQ(qvtest::ReadSheetStrings(m_opened[0].second)[1].second, "/a/first.txt");
    EXPECT_EQ(qvtest::ReadSheetStrings(m_opened[1].second)[1].second, "/a/second.txt");
}

TEST_F(QvXlsxAutomationTest, BytesThatAreNotTextBecomeReplacementCharacters) {
    // Either E9 byte is invalid UTF-8 where it stands, and XML text cannot carry it. Each becomes
    // U+FFFD, whose UTF-8 bytes are EF BF BD, and the valid "t" between them stays.
    qvtest::FillRows(m_rows, {"/a/\xE9t\xE9.txt"});
    auto automation = Automation();
    ASSERT_TRUE(Export(automation));
    EXPECT_EQ(qvtest::ReadSheetStrings(m_tree.Path("temp/" + TempFiles()[0]))[1].second,
              "/a/\xEF\xBF\xBDt\xEF\xBF\xBD.txt");
}

TEST_F(QvXlsxAutomationTest, WithoutARegisteredProgramTheApplicationCannotStart) {
    // This takes the place of the program registered in SetUp. With nothing to open a workbook,
    // the failure comes at the start, before any row is sent.
    qvtest::RegisterNothing(m_tree, m_env);
    auto automation = Automation();
    qv::result::QvSpreadsheetStart eStart = qv::result::QvSpreadsheetStart::Started;
    EXPECT_FALSE(qv::result::StartSpreadsheet(automation, eStart));
    EXPECT_EQ(eStart, qv::result::QvSpreadsheetStart::CouldNotStart);
    EXPECT_FALSE(automation.CreateObject("Word.Application"));
}

TEST_F(QvXlsxAutomationTest, AFolderThatCannotBeWrittenCannotShowTheWorkbook) {
    // The folder is still empty, so remove() can delete it, and a plain file takes its name. The
    // start still succeeds; the failure appears when the workbook is to be written, and the opener
    // is not called for a file that does not exist.
    fs::remove(m_tree.Path("temp"));
    m_tree.AddFile("temp", "");
    auto automation = Automation();
    EXPECT_FALSE(Export(automation));
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(QvXlsxAutomationTest, TheDefaultOpenerHandsTheFileToTheProgramAsOneArgument) {
    const std::string program = m_tree.Path("my tools/arg dump");
    fs::create_directories(m_tree.Path("my tools"));
    fs::copy_file(QV_ARGDUMP_HELPER, program);
    // The argument dump helper replaces the program from SetUp for .xlsx, so the started program
    // itself can tell what it was given.
    qvtest::RegisterProgram(m_tree, m_env, ".xlsx", "application/x-qvtest-sheet", program);
    qvtest::ArgDumpReader reader(m_tree.Path("out.fifo"));
    ASSERT_TRUE(reader.IsReady());
    m_env.Set("QV_ARGDUMP_OUT", reader.Path());
    m_tree.AddFolder("my temp");
    // An empty opener selects the built-in one, which really starts the program. The blank in "my
    // temp" would split the path into two words if it went through a command line unquoted.
    qv::result::QvXlsxAutomation automation(qvtest::Qv(m_tree.Path("my temp")), {});

    ASSERT_TRUE(Export(automation));

    std::vector<std::string> words;
    ASSERT_TRUE(reader.ReadWords(words));
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(fs::path(words[0]).parent_path().string(), m_tree.Path("my temp"));
    EXPECT_TRUE(fs::is_regular_file(words[0]));
}

// Through the calls alone: a second sheet added after the first holds its own cells, and a
// cell past a sheet's last row is refused rather than dropped.
TEST_F(QvXlsxAutomationTest, FurtherSheetsAreWrittenAndNoCellIsDropped) {
    auto automation = Automation();
    const auto pApp = automation.CreateObject("Excel.Application");
    ASSERT_TRUE(pApp);
    // Each variant holds the interface that the next call is made on, from the workbooks down to
    // the single sheet.
    QvVariant books, book, sheets, first, second, range, done;
    ASSERT_TRUE(pApp->Invoke(0x23C, QvInvokeKind::PropertyGet, {}, books));
    ASSERT_TRUE(
        books.GetDispatch()->Invoke(0xB5, QvInvokeKind::Method, {QvVariant::Missing()}, book));
    ASSERT_TRUE(book.GetDispatch()->Invoke(0x1E5, QvInvokeKind::PropertyGet, {}, sheets));
    // Sheets are numbered from 1 here, unlike rows and columns in the parser below.
    ASSERT_TRUE(sheets.GetDispatch()->Invoke(0xAA, QvInvokeKind::PropertyGet, {QvVariant::Int16(1)},
                                             first));
    // The first argument, the sheet to insert before, is left out, and the second names the sheet
    // to insert after. That makes the new sheet the second in the file, sheet2.xml.
    ASSERT_TRUE(sheets.GetDispatch()->Invoke(0xB5, QvInvokeKind::Method,
                                             {QvVariant::Missing(), first}, second));
    // Filling a cell takes two calls, one for the range and one for its value. The result is false
    // as soon as either is refused, so a test sees the refusal but not which call it came from.
    const auto put = [&](const QvVariant& sheet, const std::u16string& cell,
                         const std::u16string& text) {
        QvVariant cellRange;
        return sheet.GetDispatch()->Invoke(0xC5, QvInvokeKind::PropertyGet,
                                           {QvVariant::String(cell), QvVariant::String(cell)},
                                           cellRange) &&
               cellRange.GetDispatch()->Invoke(0x6, QvInvokeKind::PropertyPut,
                                               {QvVariant::String(text)}, done);
    };
    EXPECT_TRUE(put(first, u"A1048576", u"last of the first"));
    // Row 1048576 is the last of a sheet, and this is the one after it. The text in the next check
    // has 32768 characters, one more than a cell holds.
    EXPECT_FALSE(put(first, u"A1048577", u"past the sheet"));
    EXPECT_FALSE(put(first, u"A2", std::u16string(32768, u'x')));
    EXPECT_TRUE(put(second, u"A1", u"first of the second"));
    // The refused cells do not spoil the workbook: it is still written and opened with those that
    // were accepted.
    ASSERT_TRUE(pApp->Invoke(0x22E, QvInvokeKind::PropertyPut, {QvVariant::Bool(true)}, done));

    ASSERT_EQ(m_opened.size(), 1u);
    const std::string sheet1 = qvtest::UnzipMember(m_opened[0].second, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet1.find("r=\"A1048576\""), std::string::npos);
    const std::string sheet2 = qvtest::UnzipMember(m_opened[0].second, "xl/worksheets/sheet2.xml");
    // The closing quote belongs to the pattern, so a cell such as A1048576 could not pass for A1.
    EXPECT_NE(sheet2.find("r=\"A1\""), std::string::npos) << sheet2;
    EXPECT_EQ(automation.GetWrittenFile().ToUtf8String(), m_opened[0].second);
}

// Every call of the library is checked: a cell the sheet cannot hold writes no file at all,
// rather than a workbook with the cell missing.
TEST(QvXlsxFileTest, ACellTheSheetCannotHoldWritesNoFile) {
    qvtest::TempTree tree;
    // Cells are given as row, column and text, counted from 0. The last row is therefore 1048575,
    // and 1048576 is already outside.
    const std::vector<qv::result::QvXlsxSheet> sheets = {
        {{0, 0, "fits"}, {1048576, 0, "one row past the sheet"}}};
    const qv::platform::LocalTime time{2025, 1, 2, 3, 4, 5, 0};
    // An empty path reports the failure. The empty tree after it shows that no partly written file
    // stays behind, although the first cell was fine.
    EXPECT_TRUE(qv::result::WriteNewWorkbook(qvtest::Qv(tree.Root()), sheets, time).IsEmpty());
    EXPECT_TRUE(tree.List().empty());
}

TEST(QvXlsxFileTest, CellNamesParseToRowAndColumn) {
    // Names count from 1 and results from 0, so B2 gives row 1 and column 1. Letters are digits to
    // base 26 with A as 1: XFD is 24*676 + 6*26 + 4 = 16384, hence column 16383, the last one, and
    // XFE is refused. So are row 0, small letters, a range, a missing part and a row number too
    // big for 32 bits.
    struct Case {
        std::u16string name;
        bool bOk;
        std::uint32_t nRow;
        std::uint16_t nColumn;
    } cases[] = {
        {u"A1", true, 0, 0},    {u"A1048576", true, 1048575, 0},
        {u"B2", true, 1, 1},    {u"Z9", true, 8, 25},
        {u"AA3", true, 2, 26},  {u"XFD1", true, 0, 16383},
        {u"XFE1", false, 0, 0}, {u"A0", false, 0, 0},
        {u"1", false, 0, 0},    {u"A", false, 0, 0},
        {u"a1", false, 0, 0},   {u"A1:B2", false, 0, 0},
        {u"", false, 0, 0},     {u"A99999999999", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qvtest::Utf8(c.name));
        // No valid case expects 7, so a parser that reports success without setting its results is
        // caught. After a refusal the two values are not checked, and a caller should not use
        // them.
        std::uint32_t nRow = 7;
        std::uint16_t nColumn = 7;
        EXPECT_EQ(qv::result::ParseCellName(c.name, nRow, nColumn), c.bOk);
        if (c.bOk) {
            EXPECT_EQ(nRow, c.nRow);
            EXPECT_EQ(nColumn, c.nColumn);
        }
    }
}

}  // namespace
