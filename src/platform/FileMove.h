// Moving a file or a link, replacing the target, also onto another file system.
#pragma once

#include "platform/CopyControl.h"

namespace qv::platform {

// rename(); across file systems (EXDEV) a file is copied whole (its mode and times kept), or
// a link recreated, and the source removed afterwards. Asks pControl (null: no questions)
// whether what stands at target may go and, for a copy, whether to go on. 0, an errno value
// or a kCopy refusal: kCopySameEntry when source and target are one entry (or two hard
// links of one file), EISDIR when target is a folder. When the copy is whole but the source
// cannot be removed, the move still counts, as it does on Windows.
int MoveTo(const char* source, const char* target, CopyControl* pControl);

}  // namespace qv::platform
