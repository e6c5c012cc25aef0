// Copying one file, replacing the target only once the copy is whole.
#pragma once

namespace qv::platform {

// Copies source over target through a temporary file beside the target, renamed into place
// when complete; the target is never left half-written. Fails, touching nothing, when
// source and target are one file. The copy keeps the source's permission bits.
bool CopyFileReplacing(const char* source, const char* target);

}  // namespace qv::platform
