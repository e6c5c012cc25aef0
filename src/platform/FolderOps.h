// Creating and removing folders, and removing files, by path or by name inside an open folder.
#pragma once

#include "platform/FolderHandle.h"

namespace qv::platform {

bool MakeFolder(const char* path);
// Removes an empty folder.
bool RemoveFolder(const char* path);
// Removes the empty folder path only while it is the folder with that identity; false with
// errno (ESTALE when another entry stands there now).
bool RemoveFolderIfSame(const char* path, const FileIdentity& identity);
// Removes a file, or a link without touching what it points to.
bool RemoveFile(const char* path);

// The same inside an open folder; false with errno (EEXIST when MakeFolderAt finds the name
// taken, ENOTDIR when RemoveFolderAt finds no folder, EISDIR when RemoveFileAt finds one).
// mode is taken before the umask, as mkdir takes it.
bool MakeFolderAt(const FolderHandle& parent, const char* name, unsigned mode = 0777);
bool RemoveFolderAt(const FolderHandle& parent, const char* name);
bool RemoveFileAt(const FolderHandle& parent, const char* name);

}  // namespace qv::platform
