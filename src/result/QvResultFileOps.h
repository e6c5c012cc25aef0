// Copy, move and delete of every listed file and folder, row by row in list order.
#pragma once

#include "foundation/QvString.h"
#include "result/QvResultRun.h"

namespace qv::result {

// The target of a row named strName: strDest/strName, or strDest/<token>_strName with
// bUnique, the token a new GetGuidString for this very row.
QvString MakeTargetPath(const QvString& strDest, std::u16string_view strName, bool bUnique);

// Each sends "Copy [i/n] Process" (or Move, Delete) with " Succces:%d, Failed:%d" after
// every row, records what became of every row in the rows (a moved row at its new place, a
// deleted one marked) and logs every failure; a row deleted earlier fails at once. A link
// row is handled as the link itself, never as what it points to.
//
// The destination is taken exactly as given: empty or not a full path fails every row; a
// missing one is made before the first row, or every row fails. No entry the same run put
// in place is replaced (a folder may merge into one), nor a read-only file; files and the
// folders the run makes keep the source's mode and times. A large file hears the stop part
// way and leaves no partial target.
QvResultRunEnd CopyResults(const QvResultRun& run, const QvString& strDest, bool bUnique);
// A file row is renamed into place (copied, then removed, across file systems); a folder row
// is renamed whole when nothing stands at its target on the same file system, else copied
// from the folder opened once and, once the copy is whole, only what was copied is deleted:
// a folder that cannot be removed whole fails its row, its copy kept. A row inside a folder
// the run already moved is done with it.
QvResultRunEnd MoveResults(const QvResultRun& run, const QvString& strDest, bool bUnique);
// A row inside a folder the run already deleted is done with it.
QvResultRunEnd DeleteResults(const QvResultRun& run);

}  // namespace qv::result
