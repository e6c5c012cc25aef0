/*
 * Copies, moves or deletes the result rows one after the other. Each loop first fails rows that
 * cannot be done, then does the work for the row, and finally updates the row list and reports
 * through QvResultProgress. The work on a row yields 0 or a reason, often an errno value, and a
 * failed row does not end the loop; a stop request does. Moves and deletes also remember the
 * folders they handled, because later rows inside those folders no longer exist at their listed
 * paths.
 */
#include "result/QvResultFileOps.h"

#include <cerrno>
#include <string>

#include "foundation/CQvWinUtilFunc.h"
#include "foundation/QvPath.h"
#include "foundation/QvUtf.h"
#include "platform/EntryStatus.h"
#include "platform/FileCopy.h"
#include "platform/FileMove.h"
#include "platform/FileStatus.h"
#include "platform/FolderChain.h"
#include "platform/FolderOps.h"
#include "platform/LinkCopy.h"
#include "platform/PathSep.h"
#include "platform/RenameNoReplace.h"
#include "result/QvHandledFolders.h"
#include "result/QvResultEvents.h"
#include "result/QvResultRunControl.h"
#include "search/CQvFileMng.h"
#include "search/QvTreeOps.h"

namespace qv::result {
namespace {

// The paths of one row, in both forms.
struct RowPaths {
    // The QvString forms serve the tree operations and the row list, the native forms the calls
    // that take a C string.
    QvString strSource;
    QvString strTarget;
    std::string source;
    std::string target;
};

RowPaths MakeRowPaths(const QvResultRun& run, int nRow, const QvString& strDest, bool bUnique) {
    RowPaths paths;
    paths.strSource = QvString(run.Text(nRow, IQvResultRowSource::kFullPathColumn));
    // Made once per row and kept, so that the work on disk and the path recorded afterwards agree
    // even when the name contains a GUID.
    paths.strTarget =
        MakeTargetPath(strDest, run.Text(nRow, IQvResultRowSource::kNameColumn), bUnique);
    paths.source = ToNativePath(paths.strSource);
    paths.target = ToNativePath(paths.strTarget);
    return paths;
}

// 0 when the destination is a folder, made now if it was missing; else why every row fails.
int PrepareDestination(const QvString& strDest) {
    // Must come before the next test, since front() of an empty view is undefined.
    if (strDest.IsEmpty())
        return kReasonNoDestination;
    if (strDest.View().front() != kPathSep)
        return kReasonRelativeDestination;
    bool bMade = false;
    return platform::MakeFolderChain(ToNativePath(strDest).c_str(), 0777, bMade);
}

// What one copy or move goes through: the progress, the control and the destination's state.
struct Operation {
    // The order of the members matters: control is built from progress, so progress has to be
    // declared first. run and strDest are references, and what they refer to must outlive the
    // operation.
    const QvResultRun& run;
    QvResultProgress progress;
    QvResultRunControl control;
    const QvString& strDest;
    bool bUnique;
    int nDestination;  // 0, or why every row fails

    // The destination is prepared once for the whole run, before the first row and even when there
    // are no rows.
    Operation(const QvResultRun& r, const char16_t* szName, const char16_t* szProgress,
              const QvString& dest, bool unique)
        : run(r),
          progress(r, szName, szProgress),
          control(r, progress),
          strDest(dest),
          bUnique(unique),
          nDestination(PrepareDestination(dest)) {}
};

int CopyRow(Operation& op, int nRow, const RowPaths& paths) {
    op.control.BeginRow(nRow, nullptr);
    // Asked before the row type, so a folder row that is really a link is copied as one entry and
    // does not reach the tree copy.
    if (platform::IsSymbolicLink(paths.source.c_str()))
        return platform::CopyLinkTo(paths.source.c_str(), paths.target.c_str(), &op.control);
    if (op.run.IsFileRow(nRow))
        return platform::CopyFileTo(paths.source.c_str(), paths.target.c_str(), &op.control);
    QvTreeCopyRules rules;
    rules.pStop = op.run.pStop;
    // The link test above and the tree copy are separate steps; this covers a folder that is
    // replaced by a link between them.
    rules.rootRule = platform::LinkRule::NoFollow;
    rules.pControl = &op.control;
    return CopyFolderTree(paths.strSource, paths.strTarget, rules);
}

// A folder row whose copy is whole: what was copied goes, and then the folder itself, as
// long as it is still the folder that was copied.
int RemoveMovedSource(const RowPaths& paths, const platform::FileIdentity& identity,
                      const QvFolderSet& copied) {
    QvTreeDeleteRules rules;
    // The rules hold plain pointers, so identity and copied must stay alive until the deletion
    // returns.
    rules.pRoot = &identity;
    rules.pOnly = &copied;
    // Once the copy is whole the row finishes, Escape or not.
    const int nDeleted = DeleteFolderContents(paths.strSource, rules);
    if (nDeleted != 0)
        return nDeleted;
    return platform::RemoveFolderIfSame(paths.source.c_str(), identity) ? 0 : errno;
}

// A rename that moved something other than the folder that was opened is undone.
int CheckRenamedWhole(const RowPaths& paths, const platform::FileIdentity& identity,
                      Operation& op) {
    platform::FileIdentity moved;
    // identity was read before the rename, so an equal one at the target shows that the folder
    // moved is the one that was opened.
    if (platform::GetEntryIdentity(paths.target.c_str(), moved) && moved == identity) {
        op.control.Placed(identity);
        return 0;
    }
    platform::RenameNoReplace(paths.target.c_str(), paths.source.c_str());
    return kReasonChanged;
}

// 0 or the row's reason, as MoveRow.
int MoveFolder(Operation& op, int nRow, const RowPaths& paths, QvString& strDetail) {
    // root stays in scope until the move ends. While a folder is held open its inode number is not
    // given to another one, so comparing identities stays meaningful.
    platform::FolderHandle root;
    platform::FileIdentity identity;
    if (!root.Open(paths.source.c_str(), platform::LinkRule::NoFollow) ||
        !root.GetIdentity(identity)) {
        return errno;
    }
    // Moving "/a" to "/a/b/a" would place the folder inside itself. Tested before anything changes
    // on disk, for the rename and the copy alike.
    if (IsSameOrInside(paths.strTarget, paths.strSource))
        return kReasonIntoItself;
    // A rename moves the whole tree in one step, so it is tried first. An existing target, or one
    // on another file system (EXDEV), leads on to copying and then removing the source; other
    // errors end the row.
    switch (platform::RenameNoReplace(paths.source.c_str(), paths.target.c_str())) {
        case platform::RenameOutcome::Renamed:
            return CheckRenamedWhole(paths, identity, op);
        case platform::RenameOutcome::TargetExists:
            break;
        case platform::RenameOutcome::Failed:
            if (errno != EXDEV)
                return errno;
            break;
    }
    QvFolderSet copied;
    // The control gets the set here and RemoveMovedSource reads it later, so both must be given
    // the same one. Plain copies pass null because they remove nothing.
    op.control.BeginRow(nRow, &copied);
    QvTreeCopyRules rules;
    rules.pStop = op.run.pStop;
    rules.rootRule = platform::LinkRule::NoFollow;
    rules.pRoot = &identity;
    rules.pControl = &op.control;
    // A copy that failed or was stopped returns here, before anything is removed from the source.
    if (const int nCopied = CopyFolderTree(paths.strSource, paths.strTarget, rules); nCopied != 0)
        return ToRowReason(nCopied);
    if (const int nRemoved = RemoveMovedSource(paths, identity, copied); nRemoved != 0) {
        // The row counts as failed and keeps its old path, so the detail is what tells the user
        // where the finished copy lies.
        strDetail.Format(u"copied whole to %s, but the source could not be removed whole: %s",
                         paths.strTarget, ReasonText(ToRowReason(nRemoved)));
        return kReasonNotWhole;
    }
    return 0;
}

// 0, or the row's reason (strDetail, when set, says it whole).
int MoveRow(Operation& op, int nRow, const RowPaths& paths, QvString& strDetail) {
    // A link to a folder takes this way too: the link itself is moved, and MoveFolder is left to
    // real folders.
    if (platform::IsSymbolicLink(paths.source.c_str()) || op.run.IsFileRow(nRow)) {
        op.control.BeginRow(nRow, nullptr);
        return ToRowReason(
            platform::MoveTo(paths.source.c_str(), paths.target.c_str(), &op.control));
    }
    return MoveFolder(op, nRow, paths, strDetail);
}

// Row nRow lies inside a folder this run already moved or deleted: it went with it.
bool FollowHandled(QvResultProgress& progress, QvResultRowList& rows, int nRow,
                   const QvHandledFolders& handled) {
    if (handled.IsEmpty())
        return false;
    // If "/a" went to "/d/a", a later row "/a/x" gets the path "/d/a/x" and counts as moved
    // without another disk operation.
    QvHandledFolders::Found found =
        handled.Find(rows.GetItemText(nRow, IQvResultRowSource::kFullPathColumn));
    if (!found.bFound)
        return false;
    if (found.bDeleted) {
        rows.MarkDeleted(nRow);
        progress.Succeeded(nRow, QvRowOutcome::Deleted);
    } else {
        rows.SetPath(nRow, found.strNewPath.View());
        progress.Succeeded(nRow, QvRowOutcome::Moved);
    }
    return true;
}

// Rows that cannot be done at all fail at once: every row when the destination cannot be
// used, and a row deleted earlier.
bool FailAtOnce(QvResultProgress& progress, const QvResultRun& run, int nRow, int nDestination) {
    // An unusable destination outranks the state of the row. DeleteResults has no destination and
    // passes 0.
    const int nReason = nDestination != 0          ? nDestination
                        : run.rows.IsDeleted(nRow) ? kReasonDeletedEarlier
                                                   : 0;
    if (nReason == 0)
        return false;
    progress.Failed(nRow, nReason);
    return true;
}

QvResultRunEnd Finish(QvResultProgress& progress, const QvResultRun& run, int nNext,
                      bool bRowStopped) {
    // nNext is the first row not reached. If the last row itself was stopped, nNext already equals
    // the row count, and only bRowStopped tells that the run did not complete.
    return progress.Finish(nNext, nNext < run.RowCount() || bRowStopped);
}

// buffer is the caller's, kept from row to row.
int DeleteRow(const QvResultRun& run, int nRow, std::string& buffer) {
    const std::u16string_view full = run.Text(nRow, IQvResultRowSource::kFullPathColumn);
    // The append below adds to what is there, so the previous row's path has to go first; the
    // capacity stays for reuse.
    buffer.clear();
    AppendUtf16AsUtf8(buffer, full.data(), full.size());
    const char* path = buffer.c_str();
    // unlink never follows a link, so only a folder row needs a look at what it is.
    if (run.IsFileRow(nRow) || platform::IsSymbolicLink(path))
        return platform::RemoveFile(path) ? 0 : errno;
    // The contents go first, then RemoveFolder takes the folder itself. ECANCELED becomes
    // kReasonStopped, the value DeleteResults tests to see whether the row was stopped.
    if (!CQvFileMng::GetInstance()->DeleteTree(QvString(full), run.pStop, true))
        return errno == ECANCELED ? kReasonStopped : errno;
    return platform::RemoveFolder(path) ? 0 : errno;
}

}  // namespace

QvString MakeTargetPath(const QvString& strDest, std::u16string_view strName, bool bUnique) {
    QvString strTarget;
    if (bUnique) {
        // With destination "/d", "a.txt" becomes "/d/<GUID>_a.txt", which keeps rows of the same
        // name from different folders apart.
        strTarget.Format(u"%s%c%s_%s", strDest, kPathSep,
                         CQvWinUtilFunc::GetInstance()->GetGuidString(), QvString(strName));
    } else {
        strTarget.Format(u"%s%c%s", strDest, kPathSep, QvString(strName));
    }
    return strTarget;
}

QvResultRunEnd CopyResults(const QvResultRun& run, const QvString& strDest, bool bUnique) {
    Operation op(run, u"Copy", kCopyProgress, strDest, bUnique);
    bool bRowStopped = false;
    int i = 0;
    // i is declared outside the loop because Finish needs to know where it ended. The stop request
    // is read before each row, so no new row starts after it.
    for (const int nCount = run.RowCount(); i < nCount && !run.IsStopped(); ++i) {
        if (FailAtOnce(op.progress, run, i, op.nDestination))
            continue;
        const RowPaths paths = MakeRowPaths(run, i, strDest, bUnique);
        const int nResult = CopyRow(op, i, paths);
        if (nResult != 0) {
            // CopyRow returns the platform's own code, so it is compared before ToRowReason
            // translates it. MoveRow has already translated its stop code, which is why
            // MoveResults tests kReasonStopped.
            bRowStopped = nResult == platform::kCopyStopped;
            op.progress.Failed(i, ToRowReason(nResult));
            continue;
        }
        // Set before Succeeded, which runs the event pump and so may let the row be shown.
        run.rows.SetDetail(i, paths.strTarget);
        op.progress.Succeeded(i, QvRowOutcome::Copied);
    }
    return Finish(op.progress, run, i, bRowStopped);
}

QvResultRunEnd MoveResults(const QvResultRun& run, const QvString& strDest, bool bUnique) {
    Operation op(run, u"Move", kMoveProgress, strDest, bUnique);
    QvHandledFolders moved;
    bool bRowStopped = false;
    int i = 0;
    for (const int nCount = run.RowCount(); i < nCount && !run.IsStopped(); ++i) {
        // Each of the two reports the row itself when it returns true, and the second is skipped
        // if the first did, so a row is counted once.
        if (FailAtOnce(op.progress, run, i, op.nDestination) ||
            FollowHandled(op.progress, run.rows, i, moved)) {
            continue;
        }
        const RowPaths paths = MakeRowPaths(run, i, strDest, bUnique);
        QvString strDetail;
        const int nResult = MoveRow(op, i, paths, strDetail);
        if (nResult != 0) {
            bRowStopped = nResult == kReasonStopped;
            op.progress.Failed(i, nResult, true, std::move(strDetail));
            continue;
        }
        // File rows cannot contain other rows, so only folders are remembered, under the path they
        // had before the move.
        if (!run.IsFileRow(i))
            moved.Add(paths.strSource.View(), paths.strTarget);
        // The row now names the new place, so a later operation on the same list finds the entry
        // there.
        run.rows.SetPath(i, paths.strTarget.View());
        op.progress.Succeeded(i, QvRowOutcome::Moved);
    }
    return Finish(op.progress, run, i, bRowStopped);
}

QvResultRunEnd DeleteResults(const QvResultRun& run) {
    QvResultProgress progress(run, u"Delete", kDeleteProgress);
    QvHandledFolders deleted;
    std::string buffer;
    bool bRowStopped = false;
    int i = 0;
    for (const int nCount = run.RowCount(); i < nCount && !run.IsStopped(); ++i) {
        if (FailAtOnce(progress, run, i, 0) || FollowHandled(progress, run.rows, i, deleted))
            continue;
        const int nResult = DeleteRow(run, i, buffer);
        if (nResult != 0) {
            bRowStopped = nResult == kReasonStopped;
            progress.Failed(i, nResult);
            continue;
        }
        // Must come before MarkDeleted: the view from run.Text is valid only until the rows
        // change. The empty new path is what marks the folder as deleted for FollowHandled.
        if (!run.IsFileRow(i))
            deleted.Add(run.Text(i, IQvResultRowSource::kFullPathColumn), QvString(u""));
        run.rows.MarkDeleted(i);
        progress.Succeeded(i, QvRowOutcome::Deleted);
    }
    return Finish(progress, run, i, bRowStopped);
}

}  // namespace qv::result
