// Copying one file, link or special file, replacing the target only once the copy is whole.
#pragma once

#include "platform/FolderHandle.h"

namespace qv::platform {

// Copies source over target through a temporary file beside the target, renamed into place
// when complete; the target is never left half-written. Fails, touching nothing, when
// source and target are one file or the target is a folder. The copy keeps the source's
// permission bits.
bool CopyFileReplacing(const char* source, const char* target);

// The same for the regular file fromName inside fromFolder, copied to toName inside toFolder.
// A source that is not a regular file (a link put there meanwhile) fails and is not followed.
bool CopyFileAt(const FolderHandle& fromFolder, const char* fromName, const FolderHandle& toFolder,
                const char* toName);

// Makes toName a link with the same target text as the link fromName, never following
// either; an existing file or link of that name is replaced, a folder is not.
bool CopyLinkAt(const FolderHandle& fromFolder, const char* fromName, const FolderHandle& toFolder,
                const char* toName);

// Makes toName a named pipe, socket or device node of fromName's kind and mode, without
// opening it (a device node needs the privilege to make one); replaces as CopyLinkAt does.
bool CopySpecialAt(const FolderHandle& fromFolder, const char* fromName,
                   const FolderHandle& toFolder, const char* toName);

}  // namespace qv::platform
