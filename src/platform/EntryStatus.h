// What a path names itself, without following a link at its end.
#pragma once

#include "platform/FileStatus.h"

namespace qv::platform {

// True when the path names anything, a dangling link included.
bool EntryExists(const char* path);

// True when the path names a regular file itself, not a link to one.
bool IsRegularEntry(const char* path);

// Whether the entry with the identity source may replace target: target is missing, or is
// neither that entry itself (another hard link of it included) nor a folder. Renaming onto
// the entry itself succeeds and does nothing, which would count as done.
bool MayReplace(const char* target, const FileIdentity& source);

}  // namespace qv::platform
