// A dialog laid out from a template table: each control's kind, id, text and place in dialog
// units, turned into Qt widgets through the dialog font.
#pragma once

#include <QFont>
#include <QMap>
#include <QString>
#include <span>

#include "controls/QvDialogUnits.h"

class QDialog;
class QWidget;

enum class QvDlgItemKind {
    DefaultButton,
    Button,
    Edit,
    FolderEdit,  // an edit with a browse action for a folder
    Static,
    CheckBox,
    DropList,  // items in szText, one per line
    ListView,
};

struct QvDlgItem {
    int nId = 0;  // 0 for a static nothing refers to
    QvDlgItemKind eKind = QvDlgItemKind::Static;
    const char16_t* szText = u"";
    QvDlgRect rect;
};

struct QvDlgTemplate {
    const char16_t* szCaption = u"";
    int cx = 0;  // client size in dialog units
    int cy = 0;
    const char16_t* szFaceName = u"MS Shell Dlg";
    int nPointSize = 8;
    std::span<const QvDlgItem> items;
};

// The widgets built for a template, by control id.
class QvDialogItems final {
public:
    QvDialogItems() = default;
    QvDialogItems(const QvDialogItems&) = delete;
    QvDialogItems& operator=(const QvDialogItems&) = delete;

    // Sets the dialog's font, caption and fixed size and creates every control as its child,
    // in template order (which is also the tab order).
    void Build(QDialog& dialog, const QvDlgTemplate& dlgTemplate);

    QWidget* Item(int nId) const { return m_items.value(nId, nullptr); }
    template <typename T>
    T* Get(int nId) const {
        return qobject_cast<T*>(Item(nId));
    }

private:
    QMap<int, QWidget*> m_items;
};
