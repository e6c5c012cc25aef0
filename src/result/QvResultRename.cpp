#include "result/QvResultRename.h"

#include <cerrno>
#include <string>

#include "foundation/QvUtf.h"
#include "platform/EntryStatus.h"
#include "platform/PathSep.h"
#include "platform/RenameNoReplace.h"
#include "result/QvHandledFolders.h"
#include "result/QvRenameRules.h"
#include "result/QvResultEvents.h"

namespace qv::result {
namespace {

// 0, or why strName cannot be a new name in the same folder.
int CheckNewName(std::u16string_view strName) {
    if (strName.find(u'\0') != std::u16string_view::npos)
        return kReasonNameWithNul;
    if (strName.find(kPathSep) != std::u16string_view::npos)
        return kReasonNameWithSeparator;
    return strName == u"." || strName == u".." ? kReasonDotName : 0;
}

// The paths of one row, kept from row to row so that a long run does not allocate.
class RowRenamer {
public:
    // 0 with the new full path in NewPath(), or the row's reason.
    int Rename(const QvResultRun& run, int nRow, const std::u16string& strNewName) {
        if (const int nName = CheckNewName(strNewName); nName != 0)
            return nName;
        const std::u16string_view full = run.Text(nRow, IQvResultRowSource::kFullPathColumn);
        m_newPath.assign(run.Text(nRow, IQvResultRowSource::kPathColumn));
        m_newPath.push_back(kPathSep);
        m_newPath.append(strNewName);
        m_from.clear();
        AppendUtf16AsUtf8(m_from, full.data(), full.size());
        // Renaming a path onto itself succeeds on Linux; the no-replace form would call it
        // taken.
        if (m_newPath == full)
            return platform::EntryExists(m_from.c_str()) ? 0 : ENOENT;
        m_to.clear();
        AppendUtf16AsUtf8(m_to, m_newPath.data(), m_newPath.size());
        switch (platform::RenameNoReplace(m_from.c_str(), m_to.c_str())) {
            case platform::RenameOutcome::Renamed:
                return 0;
            case platform::RenameOutcome::TargetExists:
                return EEXIST;
            case platform::RenameOutcome::Failed:
                break;
        }
        return errno != 0 ? errno : EIO;
    }
    const std::u16string& NewPath() const { return m_newPath; }

private:
    std::u16string m_newPath;
    std::string m_from;
    std::string m_to;
};

// A row below a folder this run renamed lies at that folder's new place now.
void FollowRenamed(QvResultRowList& rows, int nRow, const QvHandledFolders& renamed) {
    if (renamed.IsEmpty())
        return;
    QvHandledFolders::Found found =
        renamed.Find(rows.GetItemText(nRow, IQvResultRowSource::kFullPathColumn));
    if (found.bFound && !found.bDeleted)
        rows.SetPath(nRow, found.strNewPath.View());
}

}  // namespace

QvResultRunEnd RenameResults(const QvResultRun& run, const Json::Value& rules) {
    QvRenameRuleSet fileRules(rules, true);
    QvRenameRuleSet folderRules(rules, false);
    RowRenamer renamer;
    QvHandledFolders renamed;
    std::u16string strNewName;
    QvResultProgress progress(run, u"Rename", kRenameProgress);
    int i = 0;
    for (const int nCount = run.RowCount(); i < nCount && !run.IsStopped(); ++i) {
        if (run.rows.IsDeleted(i)) {
            progress.Failed(i, kReasonDeletedEarlier);
            continue;
        }
        const bool bFile = run.IsFileRow(i);
        // A folder is found again by the path its row had when the run began.
        const QvString strOld =
            bFile ? QvString() : QvString(run.Text(i, IQvResultRowSource::kFullPathColumn));
        FollowRenamed(run.rows, i, renamed);
        QvRenameRuleSet& set = bFile ? fileRules : folderRules;
        if (!set.Apply(run.Text(i, IQvResultRowSource::kNameColumn), strNewName)) {
            progress.Failed(i, kReasonEmptyName, false);
            continue;
        }
        if (const int nResult = renamer.Rename(run, i, strNewName); nResult != 0) {
            progress.Failed(i, nResult);
            continue;
        }
        if (!bFile)
            renamed.Add(strOld.View(), QvString(std::u16string_view(renamer.NewPath())));
        run.rows.SetPath(i, renamer.NewPath());
        progress.Succeeded(i, QvRowOutcome::Renamed);
    }
    return progress.Finish(i, i < run.RowCount());
}

}  // namespace qv::result
