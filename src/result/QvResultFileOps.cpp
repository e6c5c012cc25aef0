#include "result/QvResultFileOps.h"

#include "foundation/CQvWinUtilFunc.h"
#include "foundation/QvPath.h"
#include "foundation/QvUtf.h"
#include "platform/FileCopy.h"
#include "platform/FileMove.h"
#include "platform/FileStatus.h"
#include "platform/FolderOps.h"
#include "platform/LinkCopy.h"
#include "platform/PathSep.h"
#include "result/QvResultEvents.h"
#include "search/CQvFileMng.h"

namespace qv::result {
namespace {

// The paths of one row, in both forms.
struct RowPaths {
    QvString strSource;
    QvString strTarget;
    std::string source;
    std::string target;
};

RowPaths MakeRowPaths(const QvResultRun& run, int nRow, const QvString& strDest, bool bUnique) {
    RowPaths paths;
    paths.strSource = QvString(run.Text(nRow, IQvResultRowSource::kFullPathColumn));
    paths.strTarget =
        MakeTargetPath(strDest, run.Text(nRow, IQvResultRowSource::kNameColumn), bUnique);
    paths.source = ToNativePath(paths.strSource);
    paths.target = ToNativePath(paths.strTarget);
    return paths;
}

bool CopyRow(const QvResultRun& run, int nRow, const RowPaths& paths) {
    if (platform::IsSymbolicLink(paths.source.c_str()))
        return platform::CopyLinkReplacing(paths.source.c_str(), paths.target.c_str());
    if (run.IsFileRow(nRow))
        return platform::CopyFileReplacing(paths.source.c_str(), paths.target.c_str());
    return CQvFileMng::GetInstance()->CopyTree(paths.strSource, paths.strTarget, run.pStop);
}

bool MoveRow(const QvResultRun& run, int nRow, const RowPaths& paths) {
    if (platform::IsSymbolicLink(paths.source.c_str()) || run.IsFileRow(nRow))
        return platform::MoveReplacing(paths.source.c_str(), paths.target.c_str());
    // Only a whole copy may cost the source; once it is whole the row finishes, Escape or not.
    CQvFileMng* pFileMng = CQvFileMng::GetInstance();
    if (!pFileMng->CopyTree(paths.strSource, paths.strTarget, run.pStop))
        return false;
    if (pFileMng->DeleteTree(paths.strSource, nullptr, true))
        platform::RemoveFolder(paths.source.c_str());
    return true;
}

// buffer is the caller's, kept from row to row.
bool DeleteRow(const QvResultRun& run, int nRow, std::string& buffer) {
    const std::u16string_view full = run.Text(nRow, IQvResultRowSource::kFullPathColumn);
    buffer.clear();
    AppendUtf16AsUtf8(buffer, full.data(), full.size());
    const char* path = buffer.c_str();
    // unlink never follows a link, so only a folder row needs a look at what it is.
    if (run.IsFileRow(nRow) || platform::IsSymbolicLink(path))
        return platform::RemoveFile(path);
    return CQvFileMng::GetInstance()->DeleteTree(QvString(full), run.pStop, true) &&
           platform::RemoveFolder(path);
}

template <typename RowAction>
void ForEachRow(const QvResultRun& run, const char16_t* szProgress, RowAction&& action) {
    const int nCount = run.RowCount();
    QvResultProgress progress(run.pDelegate, szProgress, nCount);
    for (int i = 0; i < nCount && !run.IsStopped(); ++i)
        progress.Report(i, action(i));
}

}  // namespace

QvString MakeTargetPath(const QvString& strDest, std::u16string_view strName, bool bUnique) {
    QvString strTarget;
    if (bUnique) {
        strTarget.Format(u"%s%c%s_%s", strDest, kPathSep,
                         CQvWinUtilFunc::GetInstance()->GetGuidString(), QvString(strName));
    } else {
        strTarget.Format(u"%s%c%s", strDest, kPathSep, QvString(strName));
    }
    return strTarget;
}

void CopyResults(const QvResultRun& run, const QvString& strDest, bool bUnique) {
    ForEachRow(run, kCopyProgress, [&](int i) {
        // No destination names no folder: nothing may land in the root instead.
        return !strDest.IsEmpty() && CopyRow(run, i, MakeRowPaths(run, i, strDest, bUnique));
    });
}

void MoveResults(const QvResultRun& run, const QvString& strDest, bool bUnique) {
    ForEachRow(run, kMoveProgress, [&](int i) {
        return !strDest.IsEmpty() && MoveRow(run, i, MakeRowPaths(run, i, strDest, bUnique));
    });
}

void DeleteResults(const QvResultRun& run) {
    std::string buffer;
    ForEachRow(run, kDeleteProgress, [&](int i) { return DeleteRow(run, i, buffer); });
}

}  // namespace qv::result
