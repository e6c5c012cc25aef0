/*
 * Connects the platform layer's event-pump and folder-chooser hooks to Qt. Without an application
 * object the pump returns at once and the chooser reports that nothing was chosen.
 */
#include "controls/QvCoreHooks.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QWidget>

#include "controls/QvQtText.h"
#include "platform/EventPump.h"
#include "platform/FolderChooser.h"

namespace qv::ui {

void DispatchQtEvents() {
    if (QCoreApplication::instance() == nullptr)
        return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool ChooseFolderWithDialog(void* pOwner, const std::u16string& title,
                            const std::u16string& initialFolder, std::u16string& chosen) {
    // Cleared first, so a cancelled dialog leaves it empty; it must not be the same string as
    // initialFolder, which is read later.
    chosen.clear();
    if (QCoreApplication::instance() == nullptr)
        return false;
    const QString caption =
        title.empty() ? QStringLiteral("Select Search Folder.") : ToQString(title);
    const QString folder =
        QFileDialog::getExistingDirectory(static_cast<QWidget*>(pOwner), caption,
                                          ToQString(initialFolder), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return false;
    // Both sides count UTF-16 units, so surrogate pairs are copied whole.
    chosen.assign(reinterpret_cast<const char16_t*>(folder.utf16()),
                  static_cast<std::size_t>(folder.size()));
    return true;
}

void InstallCoreHooks() {
    platform::SetEventPumpHook(&DispatchQtEvents);
    platform::SetFolderChooserHook(&ChooseFolderWithDialog);
}

}  // namespace qv::ui
