// The folder chooser, shown by the UI through a hook it installs.
#pragma once

#include <string>

namespace qv::platform {

// Shows a chooser titled title, opening on initialFolder when it is not empty. Returns true
// with the chosen folder, false when cancelled.
using FolderChooserHook = bool (*)(void* pOwner, const std::u16string& title,
                                   const std::u16string& initialFolder, std::u16string& chosen);

void SetFolderChooserHook(FolderChooserHook hook);

// False with an empty result when no UI has installed a chooser.
bool ChooseFolder(void* pOwner, const std::u16string& title, const std::u16string& initialFolder,
                  std::u16string& chosen);

}  // namespace qv::platform
