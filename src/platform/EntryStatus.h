// What a path names itself, without following a link at its end.
#pragma once

#include <sys/stat.h>

#include "platform/FileStatus.h"
#include "platform/FolderHandle.h"

namespace qv::platform {

// True when the path names anything, a dangling link included.
bool EntryExists(const char* path);

// True when the path names a regular file itself, not a link to one.
bool IsRegularEntry(const char* path);

// The identity of the entry path names itself, a link not followed; false with errno.
bool GetEntryIdentity(const char* path, FileIdentity& identity);

// The identity of the entry name inside folder itself, a link not followed; false with errno.
bool GetEntryIdentityAt(const FolderHandle& folder, const char* name, FileIdentity& identity);

// Whether the process may write the file name inside folder (AT_FDCWD with a path serves
// too) whose status is st: a file without its owner's write bit is read-only for everyone,
// root included, who could write it anyway.
bool MayWriteEntry(int folder, const char* name, const struct stat& st);

}  // namespace qv::platform
