#include "result/QvResultRename.h"

#include "foundation/QvPath.h"
#include "platform/EntryStatus.h"
#include "platform/PathSep.h"
#include "platform/RenameNoReplace.h"
#include "result/QvRenameRules.h"
#include "result/QvResultEvents.h"

namespace qv::result {
namespace {

bool IsPlainName(const QvString& strName) {
    return strName.View().find(kPathSep) == std::u16string_view::npos && !strName.Equals(u".") &&
           !strName.Equals(u"..");
}

bool RenameRow(const QvResultRun& run, int nRow, const QvString& strNewName) {
    if (!IsPlainName(strNewName))
        return false;
    const QvString strFull(run.Text(nRow, IQvResultRowSource::kFullPathColumn));
    QvString strNewPath;
    strNewPath.Format(u"%s%c%s", QvString(run.Text(nRow, IQvResultRowSource::kPathColumn)),
                      kPathSep, strNewName);
    const std::string from = ToNativePath(strFull);
    // Renaming a path onto itself succeeds on Linux; the no-replace form would call it taken.
    if (strNewPath == strFull)
        return platform::EntryExists(from.c_str());
    const std::string to = ToNativePath(strNewPath);
    return platform::RenameNoReplace(from.c_str(), to.c_str()) == platform::RenameOutcome::Renamed;
}

}  // namespace

void RenameResults(const QvResultRun& run, const Json::Value& rules) {
    const int nCount = run.RowCount();
    QvResultProgress progress(run.pDelegate, kRenameProgress, nCount);
    for (int i = 0; i < nCount && !run.IsStopped(); ++i) {
        const QvRenamedName renamed =
            ApplyRenameRules(rules, run.Text(i, IQvResultRowSource::kNameColumn), run.IsFileRow(i));
        if (!renamed.bHasBase) {
            progress.CountFailed();
            continue;
        }
        progress.Report(i, RenameRow(run, i, renamed.strName));
    }
}

}  // namespace qv::result
