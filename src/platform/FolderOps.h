// Creating and removing folders, and removing files, by path or by name inside an open folder.
#pragma once

#include "platform/FolderHandle.h"

namespace qv::platform {

bool MakeFolder(const char* path);
// Removes an empty folder.
bool RemoveFolder(const char* path);
// Removes a file, or a link without touching what it points to.
bool RemoveFile(const char* path);

// The same inside an open folder; false with errno (EEXIST when MakeFolderAt finds the name
// taken, ENOTDIR when RemoveFolderAt finds no folder, EISDIR when RemoveFileAt finds one).
bool MakeFolderAt(const FolderHandle& parent, const char* name);
bool RemoveFolderAt(const FolderHandle& parent, const char* name);
bool RemoveFileAt(const FolderHandle& parent, const char* name);

}  // namespace qv::platform
