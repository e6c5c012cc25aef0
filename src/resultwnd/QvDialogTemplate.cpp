/*
 * Turns a template table into the live controls of a dialog. Build sets the font first, since the
 * dialog units that size the window and place each control are derived from it. It then has
 * MakeItem create one widget per table entry, owned by the dialog through Qt's parent link, and
 * files those with an id in m_items for later lookup.
 */
#include "resultwnd/QvDialogTemplate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// A closed drop-down list is one line high, whatever height its template gives the list.
constexpr int kDropListHeight = 14;

// A null text counts as an empty one, so a template may leave out a caption, face name or control
// text.
QString Text(const char16_t* szText) {
    return QString::fromUtf16(szText != nullptr ? szText : u"");
}

QWidget* MakeItem(QDialog& dialog, const QvDlgItem& item) {
    const QString text = Text(item.szText);
    switch (item.eKind) {
        case QvDlgItemKind::DefaultButton:
        case QvDlgItemKind::Button: {
            auto* pButton = new QPushButton(text, &dialog);
            pButton->setDefault(item.eKind == QvDlgItemKind::DefaultButton);
            // Enter presses the button that has the focus, as on Windows; elsewhere the
            // default one.
            pButton->setAutoDefault(true);
            return pButton;
        }
        case QvDlgItemKind::Edit:
        case QvDlgItemKind::FolderEdit:
            return new QLineEdit(text, &dialog);
        case QvDlgItemKind::CheckBox:
            return new QCheckBox(text, &dialog);
        case QvDlgItemKind::DropList: {
            auto* pCombo = new QComboBox(&dialog);
            // "One\nTwo\n" gives two entries; the empty part after the last line break is dropped.
            pCombo->addItems(text.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
            return pCombo;
        }
        case QvDlgItemKind::ListView: {
            auto* pList = new QTableView(&dialog);
            pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
            return pList;
        }
        // Leaves the switch for the label below, which is also the fallback that gives the
        // function a result on every path.
        case QvDlgItemKind::Static:
            break;
    }
    return new QLabel(text, &dialog);
}

}  // namespace

void QvDialogItems::Build(QDialog& dialog, const QvDlgTemplate& dlgTemplate) {
    const QFont font(Text(dlgTemplate.szFaceName), dlgTemplate.nPointSize);
    dialog.setFont(font);
    dialog.setWindowTitle(Text(dlgTemplate.szCaption));
    const QvDialogUnits units(font);
    dialog.setFixedSize(units.ToPixelsX(dlgTemplate.cx), units.ToPixelsY(dlgTemplate.cy));
    QWidget* pPrevious = nullptr;
    for (const QvDlgItem& item : dlgTemplate.items) {
        // A copy, because the template is constant and a drop-down's height is replaced.
        QvDlgRect rect = item.rect;
        if (item.eKind == QvDlgItemKind::DropList)
            rect.cy = kDropListHeight;
        QWidget* pWidget = MakeItem(dialog, item);
        pWidget->setGeometry(units.ToPixels(rect));
        // Id 0 is never filed, so Item(0) gives null. A repeated id would replace the earlier
        // widget in the map, so ids must differ within a template.
        if (item.nId != 0)
            m_items.insert(item.nId, pWidget);
        // Labels take no focus and are left out of the tab chain, which links each focusable
        // control to the one before it.
        if (pWidget->focusPolicy() != Qt::NoFocus) {
            if (pPrevious != nullptr)
                QWidget::setTabOrder(pPrevious, pWidget);
            pPrevious = pWidget;
        }
    }
}
