// Copy, move and delete of every listed file and folder, row by row in list order.
#pragma once

#include "foundation/QvString.h"
#include "result/QvResultRun.h"

namespace qv::result {

// The target of a row named strName: strDest/strName, or strDest/<token>_strName with
// bUnique, the token a new GetGuidString for this very row.
QvString MakeTargetPath(const QvString& strDest, std::u16string_view strName, bool bUnique);

// Each sends "Copy [i/n] Process" (or Move, Delete) with " Succces:%d, Failed:%d" after
// every row; failures only count. A link row is handled as the link itself, never as what
// it points to. An empty destination fails every row.
void CopyResults(const QvResultRun& run, const QvString& strDest, bool bUnique);
// A file row is renamed into place (copied, then removed, across file systems); a folder
// row is copied, and only a whole copy has its source deleted.
void MoveResults(const QvResultRun& run, const QvString& strDest, bool bUnique);
void DeleteResults(const QvResultRun& run);

}  // namespace qv::result
