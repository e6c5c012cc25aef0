/*
 * Keeps one process-wide chooser hook and forwards requests to it.
 */
#include "platform/FolderChooser.h"

#include <atomic>

namespace qv::platform {
namespace {

std::atomic<FolderChooserHook> g_hook{nullptr};

}  // namespace

void SetFolderChooserHook(FolderChooserHook hook) {
    g_hook.store(hook);
}

bool ChooseFolder(void* pOwner, const std::u16string& title, const std::u16string& initialFolder,
                  std::u16string& chosen) {
    chosen.clear();
    // Loaded once, so the null test and the call see the same pointer even if the hook is replaced
    // meanwhile.
    const FolderChooserHook hook = g_hook.load();
    if (hook == nullptr)
        return false;
    return hook(pOwner, title, initialFolder, chosen);
}

}  // namespace qv::platform
