// The copy and delete of folder trees behind CQvFileMng, on open folders rather than paths.
#pragma once

#include "foundation/QvEvent.h"
#include "foundation/QvString.h"

namespace qv {

bool CopyFolderTree(const QvString& source, const QvString& destination, const QvEvent* pStop);
bool DeleteFolderContents(const QvString& folder, const QvEvent* pStop);

// True when destination is source itself or lies anywhere below it, through links too.
bool IsSameOrInside(const QvString& destination, const QvString& source);

}  // namespace qv
