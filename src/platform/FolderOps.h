// Creating and removing folders, and removing files.
#pragma once

namespace qv::platform {

bool MakeFolder(const char* path);
// Removes an empty folder.
bool RemoveFolder(const char* path);
// Removes a file, or a link without touching what it points to.
bool RemoveFile(const char* path);

}  // namespace qv::platform
