/*
 * Sends result rows to a spreadsheet application through automation calls and checks the calls
 * themselves. StartSpreadsheet asks the backend for a running instance and otherwise creates one;
 * SendResultsToSpreadsheet then works through the interface it returned. RecordingAutomation takes
 * the application's place and notes object, dispatch id, kind and arguments of a call in pLog,
 * where a test can also choose a call to fail. Start is the shortcut for tests that are about the
 * sending alone.
 */
#include "result/QvSpreadsheetExport.h"

#include <gtest/gtest.h>

#include "result/QvRecordingAutomation.h"

namespace {

using qv::result::QvSpreadsheetStart;
using qvtest::RecordingAutomation;

// An application of the recording backend, started as the export starts one.
std::shared_ptr<IQvDispatch> Start(RecordingAutomation& automation) {
    // The out parameter begins with a value other than the expected one, so a start that forgets
    // to set it is noticed.
    QvSpreadsheetStart eStart = QvSpreadsheetStart::CouldNotStart;
    std::shared_ptr<IQvDispatch> pApp = qv::result::StartSpreadsheet(automation, eStart);
    EXPECT_EQ(eStart, QvSpreadsheetStart::Started);
    return pApp;
}

TEST(QvSpreadsheetExportTest, CellNamesAreColumnAAndTheRowNumber) {
    EXPECT_EQ(qvtest::Utf8(qv::result::MakeCellName(1).View()), "A1");
    EXPECT_EQ(qvtest::Utf8(qv::result::MakeCellName(2).View()), "A2");
    EXPECT_EQ(qvtest::Utf8(qv::result::MakeCellName(1048576).View()), "A1048576");
}

TEST(QvSpreadsheetExportTest, TheCallsGoOutInOrderWithTheirIdsAndArguments) {
    RecordingAutomation automation;
    QvSpreadsheetStart eStart = QvSpreadsheetStart::CouldNotStart;
    std::shared_ptr<IQvDispatch> pApp = qv::result::StartSpreadsheet(automation, eStart);
    ASSERT_EQ(eStart, QvSpreadsheetStart::Started);
    ASSERT_TRUE(pApp);
    QvResultRowList rows;
    qvtest::FillRows(rows, {"/a/x.txt", "/a/caf\xC3\xA9.txt"}, {"/a/dir"});

    EXPECT_EQ(qv::result::SendResultsToSpreadsheet(*pApp, rows).eSend,
              qv::result::QvSpreadsheetSend::Sent);

    // The whole sequence is compared, so a call that is added, dropped or moved fails here even if
    // the sheet would look the same.
    EXPECT_EQ(automation.pLog->calls,
              qvtest::ExpectedExportCalls({"/a/x.txt", "/a/caf\xC3\xA9.txt", "/a/dir"}));
    // Both lists hold one entry: a running instance was looked for once, and only as there was
    // none was a new one asked for.
    EXPECT_EQ(automation.askedActive, std::vector<std::string>{"Excel.Application"});
    EXPECT_EQ(automation.askedCreate, std::vector<std::string>{"Excel.Application"});
    // The application interface is counted too, so it has to be let go before the count can reach
    // 0.
    pApp.reset();
    EXPECT_EQ(automation.pLog->nAlive, 0) << "every interface obtained is released";
}

TEST(QvSpreadsheetExportTest, AnEmptyListFillsOnlyA1) {
    RecordingAutomation automation;
    const auto pApp = Start(automation);
    ASSERT_TRUE(pApp);
    QvResultRowList rows;
    qv::result::SendResultsToSpreadsheet(*pApp, rows);
    EXPECT_EQ(automation.pLog->calls, qvtest::ExpectedExportCalls({}));
}

// Rows past a sheet's last row go on to further sheets, added after the last one; the first
// keeps the heading in A1. Three rows to a sheet stand for the sheet's 1,048,576.
TEST(QvSpreadsheetExportTest, RowsPastASheetGoOnToFurtherSheets) {
    RecordingAutomation automation;
    const auto pApp = Start(automation);
    ASSERT_TRUE(pApp);
    QvResultRowList rows;
    qvtest::FillRows(rows, {"/a/r0", "/a/r1", "/a/r2", "/a/r3", "/a/r4", "/a/r5"});

    // The limit of 3 counts cells, and the heading uses one of them. Six rows therefore split into
    // 2, 3 and 1, which takes three sheets and two additions.
    EXPECT_EQ(qv::result::SendResultsToSpreadsheet(*pApp, rows, 3).eSend,
              qv::result::QvSpreadsheetSend::Sent);

    // Which sheet (the object that gave the range) got which cell and text.
    std::vector<std::string> cells;
    std::vector<std::string> adds;
    const auto& calls = automation.pLog->calls;
    // A range request is followed directly by the put of its text, so the two are joined into one
    // entry. The loop stops one short of the end because it looks at the next call.
    for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
        if (calls[i].nDispId == 0xC5)
            cells.push_back(calls[i].object + ":" + calls[i].args[0] + "=" + calls[i + 1].args[0]);
        // The id 0xB5 is also used to add the workbook, on another object. The check for obj3, the
        // sheet collection, keeps that call out of the list.
        if (calls[i].nDispId == 0xB5 && calls[i].object == "obj3")
            adds.push_back(calls[i].args[0] + "," + calls[i].args[1]);
    }
    EXPECT_EQ(cells, (std::vector<std::string>{"obj4:str:A1=str:Result List",
                                               "obj4:str:A2=str:/a/r0", "obj4:str:A3=str:/a/r1",
                                               "obj8:str:A1=str:/a/r2", "obj8:str:A2=str:/a/r3",
                                               "obj8:str:A3=str:/a/r4", "obj12:str:A1=str:/a/r5"}));
    EXPECT_EQ(adds, (std::vector<std::string>{"missing,dispatch", "missing,dispatch"}));
    // Showing the application is the very last call, after the third sheet is filled.
    EXPECT_EQ(calls.back(),
              (qvtest::RecordedCall{"app", 0x22E, QvInvokeKind::PropertyPut, {"bool:true"}}));
}

// The first call that fails ends the export, and nothing is shown as if it were whole.
TEST(QvSpreadsheetExportTest, AFailedCallEndsTheExportUnshown) {
    RecordingAutomation automation;
    const auto pApp = Start(automation);
    ASSERT_TRUE(pApp);
    QvResultRowList rows;
    qvtest::FillRows(rows, {"/a/0", "/a/1", "/a/2"});
    // The Value put of row 1: after the seven opening calls, two per row.
    automation.pLog->nFailingCall = 7 + 2 * 1 + 1;

    const qv::result::QvSpreadsheetSendResult sent =
        qv::result::SendResultsToSpreadsheet(*pApp, rows);

    EXPECT_EQ(sent.eSend, qv::result::QvSpreadsheetSend::CallFailed);
    // The row is the index in the list, from 0; its cell would be A3.
    EXPECT_EQ(sent.nRow, 1);
    // Call numbers start at 0, so the failing one is 7 + 2 + 1 = 10, the eleventh. It is recorded
    // itself, and the call that shows the application does not follow.
    EXPECT_EQ(automation.pLog->calls.size(), 11u) << "no call after the failed one";
}

TEST(QvSpreadsheetExportTest, APathLongerThanACellHoldsSendsNothing) {
    RecordingAutomation automation;
    const auto pApp = Start(automation);
    ASSERT_TRUE(pApp);
    QvResultRowList rows;
    // "/a/" has 3 characters, so this path is exactly 32767 long, the most a cell takes. The
    // second one has 32770.
    const std::string fits = "/a/" + std::string(32767 - 3, 'x');
    qvtest::FillRows(rows, {fits, "/a/" + std::string(32767, 'y')});

    const qv::result::QvSpreadsheetSendResult sent =
        qv::result::SendResultsToSpreadsheet(*pApp, rows);

    EXPECT_EQ(sent.eSend, qv::result::QvSpreadsheetSend::PathTooLong);
    EXPECT_EQ(sent.nRow, 1);
    // Row 0 would fit, yet nothing was sent for it. The lengths of all rows are checked before the
    // first call, which keeps a half-filled workbook from appearing.
    EXPECT_TRUE(automation.pLog->calls.empty());
}

TEST(QvSpreadsheetExportTest, ARunningInstanceIsUsedAndNoneIsCreated) {
    RecordingAutomation automation;
    automation.eActive = QvActiveObject::Running;
    QvSpreadsheetStart eStart = QvSpreadsheetStart::CouldNotStart;
    EXPECT_TRUE(qv::result::StartSpreadsheet(automation, eStart));
    EXPECT_EQ(eStart, QvSpreadsheetStart::Started);
    EXPECT_TRUE(automation.askedCreate.empty());
}

TEST(QvSpreadsheetExportTest, ARunningInstanceWithoutDispatchEndsSilently) {
    RecordingAutomation automation;
    // An instance is running but gives no usable interface. That ends the start with its own
    // result; creating a second instance is not tried as a way out.
    automation.eActive = QvActiveObject::NoDispatch;
    QvSpreadsheetStart eStart = QvSpreadsheetStart::Started;
    EXPECT_FALSE(qv::result::StartSpreadsheet(automation, eStart));
    EXPECT_EQ(eStart, QvSpreadsheetStart::NoDispatch);
    EXPECT_TRUE(automation.askedCreate.empty());
}

TEST(QvSpreadsheetExportTest, AnApplicationThatCannotStartIsSaidSo) {
    RecordingAutomation automation;
    automation.bCanCreate = false;
    QvSpreadsheetStart eStart = QvSpreadsheetStart::Started;
    EXPECT_FALSE(qv::result::StartSpreadsheet(automation, eStart));
    EXPECT_EQ(eStart, QvSpreadsheetStart::CouldNotStart);
    EXPECT_TRUE(automation.pLog->calls.empty());
}

}  // namespace
