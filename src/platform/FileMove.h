// Moving a file or a link, replacing the target, also onto another file system.
#pragma once

namespace qv::platform {

// rename(); across file systems (EXDEV) a file is copied whole, or a link recreated, and the
// source removed afterwards. Fails, touching nothing, when source and target are the same
// entry (or two hard links of one file), or when target is a folder. When the copy is
// whole but the source cannot be removed, the move still counts, as it does on Windows.
bool MoveReplacing(const char* source, const char* target);

}  // namespace qv::platform
