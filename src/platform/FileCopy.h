// Copying one file, link or special file, replacing the target only once the copy is whole.
#pragma once

#include "platform/CopyControl.h"
#include "platform/FolderHandle.h"

namespace qv::platform {

// Copies source over target through a temporary file beside the target, renamed into place
// when complete; the target is never left half-written. Fails, touching nothing, when
// source and target are one file or the target is a folder. The copy keeps the source's
// permission bits and times.
bool CopyFileReplacing(const char* source, const char* target);

// The same, asking pControl (null: no questions) as CopyControl says; 0, an errno value or a
// kCopy refusal. Nothing is made before the source is open, and a copy that is stopped or
// fails leaves no trace.
int CopyFileTo(const char* source, const char* target, CopyControl* pControl);

// The same for the regular file fromName inside fromFolder, copied to toName inside toFolder.
// A source that is not a regular file (a link put there meanwhile) fails and is not followed.
int CopyFileAt(const FolderHandle& fromFolder, const char* fromName, const FolderHandle& toFolder,
               const char* toName, CopyControl* pControl);

// Makes toName a link with the same target text as the link fromName, never following
// either; an existing file or link of that name is replaced, a folder is not.
int CopyLinkAt(const FolderHandle& fromFolder, const char* fromName, const FolderHandle& toFolder,
               const char* toName, CopyControl* pControl);

// Makes toName a named pipe, socket or device node of fromName's kind and mode, without
// opening it (a device node needs the privilege to make one); replaces as CopyLinkAt does.
int CopySpecialAt(const FolderHandle& fromFolder, const char* fromName,
                  const FolderHandle& toFolder, const char* toName, CopyControl* pControl);

}  // namespace qv::platform
