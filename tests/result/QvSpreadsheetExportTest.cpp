#include "result/QvSpreadsheetExport.h"

#include <gtest/gtest.h>

#include "result/QvRecordingAutomation.h"

namespace {

using qv::result::QvSpreadsheetStart;
using qvtest::RecordingAutomation;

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

    EXPECT_EQ(automation.pLog->calls,
              qvtest::ExpectedExportCalls({"/a/x.txt", "/a/caf\xC3\xA9.txt", "/a/dir"}));
    EXPECT_EQ(automation.askedActive, std::vector<std::string>{"Excel.Application"});
    EXPECT_EQ(automation.askedCreate, std::vector<std::string>{"Excel.Application"});
    pApp.reset();
    EXPECT_EQ(automation.pLog->nAlive, 0) << "every interface obtained is released";
}

TEST(QvSpreadsheetExportTest, AnEmptyListFillsOnlyA1) {
    RecordingAutomation automation;
    QvSpreadsheetStart eStart = QvSpreadsheetStart::CouldNotStart;
    const auto pApp = qv::result::StartSpreadsheet(automation, eStart);
    ASSERT_TRUE(pApp);
    QvResultRowList rows;
    qv::result::SendResultsToSpreadsheet(*pApp, rows);
    EXPECT_EQ(automation.pLog->calls, qvtest::ExpectedExportCalls({}));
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
