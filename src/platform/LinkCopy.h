// Copying a symbolic link as a link: the copy points where the original points.
#pragma once

namespace qv::platform {

// Makes target a link with source's link text, through a temporary name beside target that
// is renamed into place, so an existing file or link at target is replaced whole. Fails,
// touching nothing, when source is not a link, when target is a folder, or when both name
// the same entry.
bool CopyLinkReplacing(const char* source, const char* target);

}  // namespace qv::platform
