/*
 * Turns the result rows into one UTF-8 text, stores it in a new file and hands that file to the
 * registered program. SaveResultsToText builds the text first, has the folder made, then lets
 * WriteNew look for a free name; a failure there ends the export before a program is started. The
 * path is filled in either way.
 */
#include "result/QvResultTextExport.h"

#include <cerrno>
#include <string>

#include "foundation/CQvDirMng.h"
#include "foundation/CQvLogMng.h"
#include "foundation/QvPath.h"
#include "platform/FileCreate.h"
#include "platform/LocalClock.h"
#include "platform/PathSep.h"
#include "result/QvDatedFileName.h"
#include "result/QvResultRegisteredProgram.h"

namespace qv::result {
namespace {

// Creates the text under the first dated name free in strFolder; false when it cannot.
bool WriteNew(const QvString& strFolder, const std::string& bytes, QvString& strPath) {
    // Read once, so that the attempts differ only in their number and not in the time.
    const platform::LocalTime time = platform::GetLocalTime();
    for (int nAttempt = 1; nAttempt <= kMaxNameAttempts; ++nAttempt) {
        QvString strTry;
        strTry.Format(u"%s%c%s", strFolder, kPathSep, MakeDatedFileName(time, nAttempt, u".txt"));
        // The first name stays in the result when no attempt succeeds.
        if (nAttempt == 1)
            strPath = strTry;
        const int rc =
            platform::CreateNewFile(ToNativePath(strTry).c_str(), bytes, platform::kModeByUmask);
        if (rc == 0) {
            strPath = strTry;
            return true;
        }
        // Only a taken name leads on to the next number; another error ends the search at once.
        if (rc != EEXIST)
            return false;
    }
    return false;
}

}  // namespace

QvString BuildResultText(const IQvResultRowSource& rows) {
    QvString strText(u"Result List\n");
    const int nCount = rows.GetRowCount();
    QvString strCount;
    strCount.Format(u"%d", nCount);
    QvString strPattern;
    // The doubled percent sign leaves a single one: 12 rows have a count of length 2, which gives
    // the pattern "[%.2d]" and lines from "[00]" to "[11]".
    strPattern.Format(u"[%%.%dd]", strCount.GetLength());
    CQvLogMng* pLog = CQvLogMng::GetInstance();
    QvString strNumber;
    QvString strLine;
    for (int i = 0; i < nCount; ++i) {
        strNumber.Format(strPattern.GetString(), i);
        strLine.Format(u"%s %s\n", strNumber,
                       QvString(rows.GetItemText(i, IQvResultRowSource::kFullPathColumn)));
        strText.Append(strLine);
        pLog->Trace(u"%s", strLine);
    }
    return strText;
}

QvTextExportResult SaveResultsToText(const IQvResultRowSource& rows) {
    const std::string bytes = BuildResultText(rows).ToUtf8String();
    QvTextExportResult result;
    CQvDirMng* pDirs = CQvDirMng::GetInstance();
    const QvString strFolder = pDirs->GetModulePath(QvString(u"user"));
    pDirs->MakeDirs(strFolder);
    if (!WriteNew(strFolder, bytes, result.strPath)) {
        result.eOutcome = QvTextExportOutcome::NotWritten;
        return result;
    }
    switch (OpenWithRegisteredProgram(u".txt", result.strPath)) {
        case QvOpenOutcome::Started:
            result.eOutcome = QvTextExportOutcome::Opened;
            break;
        case QvOpenOutcome::RunFailed:
            result.eOutcome = QvTextExportOutcome::RunFailed;
            break;
        case QvOpenOutcome::NoProgram:
            result.eOutcome = QvTextExportOutcome::NoProgram;
            break;
    }
    return result;
}

}  // namespace qv::result
