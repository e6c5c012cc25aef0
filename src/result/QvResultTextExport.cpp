#include "result/QvResultTextExport.h"

#include <cstdio>
#include <string>

#include "foundation/CQvDirMng.h"
#include "foundation/CQvFile.h"
#include "foundation/CQvLogMng.h"
#include "foundation/CQvWinUtilFunc.h"
#include "foundation/QvPath.h"
#include "platform/FolderOps.h"
#include "result/QvResultRegisteredProgram.h"

namespace qv::result {
namespace {

// False, with nothing left behind, when the file cannot be made or written whole.
bool WriteWhole(const QvString& strPath, const std::string& bytes) {
    CQvFile file;
    if (!file.Open(4, 0, strPath))
        return false;
    const bool bWritten =
        std::fwrite(bytes.data(), 1, bytes.size(), file.GetFile()) == bytes.size();
    if (!file.Close() || !bWritten) {
        platform::RemoveFile(ToNativePath(strPath).c_str());
        return false;
    }
    return true;
}

}  // namespace

QvString BuildResultText(const IQvResultRowSource& rows) {
    QvString strText(u"Result List\n");
    const int nCount = rows.GetRowCount();
    QvString strCount;
    strCount.Format(u"%d", nCount);
    QvString strPattern;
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

QvString MakeResultFileName(const platform::LocalTime& time) {
    QvString strName;
    strName.Format(u"%04u-%02u-%02u_%02u-%02u-%02u_Result.txt", time.year, time.month, time.day,
                   time.hour, time.minute, time.second);
    return strName;
}

QvTextExportResult SaveResultsToText(const IQvResultRowSource& rows) {
    const std::string bytes = BuildResultText(rows).ToUtf8String();
    QvTextExportResult result;
    result.strPath = CQvDirMng::GetInstance()->GetModuleSubPath(
        QvString(u"user"), MakeResultFileName(platform::GetLocalTime()), true);
    if (!WriteWhole(result.strPath, bytes)) {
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
