// Copying a symbolic link as a link: the copy points where the original points.
#pragma once

#include "platform/CopyControl.h"

namespace qv::platform {

// Makes target a link with source's link text, through a temporary name beside target that
// is renamed into place, so an existing file or link at target is replaced whole. Asks
// pControl (null: no questions) whether what stands there may go; 0, an errno value (EINVAL
// when source is no link, EISDIR when target is a folder) or a kCopy refusal.
int CopyLinkTo(const char* source, const char* target, CopyControl* pControl);

}  // namespace qv::platform
