// Installs the window layer's answers to the core's event-pump and folder-chooser hooks.
#pragma once

#include <string>

namespace qv::ui {

// Call once after the QApplication exists: the core's pump then dispatches pending Qt events,
// and its folder chooser opens a QFileDialog owned by the QWidget* it is given as owner.
void InstallCoreHooks();

// The hooks themselves, for tests and for code that wants them without installing.
void DispatchQtEvents();
bool ChooseFolderWithDialog(void* pOwner, const std::u16string& title,
                            const std::u16string& initialFolder, std::u16string& chosen);

}  // namespace qv::ui
