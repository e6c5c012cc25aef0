#include "result/QvResultRename.h"

#include <string>

#include "foundation/QvUtf.h"
#include "platform/EntryStatus.h"
#include "platform/PathSep.h"
#include "platform/RenameNoReplace.h"
#include "result/QvRenameRules.h"
#include "result/QvResultEvents.h"

namespace qv::result {
namespace {

bool IsPlainName(std::u16string_view name) {
    return name.find(kPathSep) == std::u16string_view::npos && name != u"." && name != u"..";
}

// The paths of one row, kept from row to row so that a long run does not allocate.
class RowRenamer {
public:
    bool Rename(const QvResultRun& run, int nRow, const std::u16string& strNewName) {
        if (!IsPlainName(strNewName))
            return false;
        const std::u16string_view full = run.Text(nRow, IQvResultRowSource::kFullPathColumn);
        m_newPath.assign(run.Text(nRow, IQvResultRowSource::kPathColumn));
        m_newPath.push_back(kPathSep);
        m_newPath.append(strNewName);
        m_from.clear();
        AppendUtf16AsUtf8(m_from, full.data(), full.size());
        // Renaming a path onto itself succeeds on Linux; the no-replace form would call it
        // taken.
        if (m_newPath == full)
            return platform::EntryExists(m_from.c_str());
        m_to.clear();
        AppendUtf16AsUtf8(m_to, m_newPath.data(), m_newPath.size());
        return platform::RenameNoReplace(m_from.c_str(), m_to.c_str()) ==
               platform::RenameOutcome::Renamed;
    }

private:
    std::u16string m_newPath;
    std::string m_from;
    std::string m_to;
};

}  // namespace

void RenameResults(const QvResultRun& run, const Json::Value& rules) {
    QvRenameRuleSet fileRules(rules, true);
    QvRenameRuleSet folderRules(rules, false);
    RowRenamer renamer;
    std::u16string strNewName;
    const int nCount = run.RowCount();
    QvResultProgress progress(run.pDelegate, kRenameProgress, nCount);
    for (int i = 0; i < nCount && !run.IsStopped(); ++i) {
        QvRenameRuleSet& set = run.IsFileRow(i) ? fileRules : folderRules;
        if (!set.Apply(run.Text(i, IQvResultRowSource::kNameColumn), strNewName)) {
            progress.CountFailed();
            continue;
        }
        progress.Report(i, renamer.Rename(run, i, strNewName));
    }
}

}  // namespace qv::result
