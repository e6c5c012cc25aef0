// The copy and delete of folder trees behind CQvFileMng, on open folders rather than paths.
#pragma once

#include "foundation/QvEvent.h"
#include "foundation/QvString.h"
#include "platform/CopyControl.h"
#include "platform/FolderHandle.h"
#include "search/QvFolderSet.h"

namespace qv {

// The source or folder named is no longer the one the rules expect (swapped meanwhile).
inline constexpr int kTreeRootChanged = -10;
// The destination is the source itself or lies inside it.
inline constexpr int kTreeIntoItself = -11;

struct QvTreeCopyRules {
    // Once set, the copy ends (kCopyStopped), also part way through a large file.
    const QvEvent* pStop = nullptr;
    // Whether the source itself may be a link to a folder.
    platform::LinkRule rootRule = platform::LinkRule::Follow;
    // When given, the source must be this folder.
    const platform::FileIdentity* pRoot = nullptr;
    // Asked about every entry the copy would replace or merge into, told every entry placed,
    // asked between the chunks of large files; null for none.
    platform::CopyControl* pControl = nullptr;
};

// Copies as cp -rp does (see CQvFileMng::CopyTree); 0, the errno value of the first failure,
// or a kCopy (kTree) refusal. Nothing is made before the source is open; a folder the copy
// makes gets the source folder's mode and times once its contents are in, and nothing that
// stood in a folder the control calls its own (or in one the copy made) is replaced.
int CopyFolderTree(const QvString& source, const QvString& destination,
                   const QvTreeCopyRules& rules);

struct QvTreeDeleteRules {
    const QvEvent* pStop = nullptr;
    // When given, the folder must be this one.
    const platform::FileIdentity* pRoot = nullptr;
    // When given, only the entries it holds are deleted; the others stay.
    const QvFolderSet* pOnly = nullptr;
};

// Deletes what is inside folder (see CQvFileMng::DeleteTree); 0 when all of it is gone, else
// the errno value of the first part that stayed (ENOTEMPTY for one pOnly kept), kCopyStopped
// or kTreeRootChanged.
int DeleteFolderContents(const QvString& folder, const QvTreeDeleteRules& rules);

// True when destination is source itself or lies anywhere below it, through links too.
bool IsSameOrInside(const QvString& destination, const QvString& source);

}  // namespace qv
