/*
 * Creates the main dialog's widgets from the template's items and returns typed pointers to them.
 * For each item, MakeWidget picks the widget class by kind, and the builder then sets its object
 * name, place and starting state. After that the widgets are looked up again by name and class, so
 * the names must be set first and the class asked for must fit the item's kind. The filter type
 * box also gets its fixed entries here.
 */
#include "app/TrawlixDlgControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

#include "app/QvElidedLabel.h"
#include "controls/CQvRichEditWrapper.h"
#include "controls/QvQtText.h"

namespace qv::app {
namespace {

// A drop-down list's template height is that of its open list; the closed box is one line.
constexpr int kComboLineHeight = 13;

// szText must not be null, because the view finds its length by reading up to the terminator; an
// item without text uses an empty literal.
QString Text(const QvDlgItem& item) {
    return qv::ui::ToQString(std::u16string_view(item.szText));
}

// The three button kinds all become a QPushButton, so the lookup can ask for one class. The item's
// image name is not used here.
QWidget* MakeButton(const QvDlgItem& item, QWidget* pParent) {
    auto* pButton = new QPushButton(Text(item), pParent);
    // Buttons of the template's own class show their whole text as a tooltip.
    if (item.eKind != QvDlgKind::PushButton)
        pButton->setToolTip(Text(item));
    // Enter presses the button that has the focus, elsewhere the hidden OK, which does nothing.
    pButton->setAutoDefault(item.nId != kIdOk);
    pButton->setDefault(item.nId == kIdOk);
    return pButton;
}

QWidget* MakeLink(const QvDlgItem& item, QWidget* pParent) {
    auto* pLink = new QLabel(pParent);
    pLink->setTextFormat(Qt::RichText);
    // The caption is escaped because the label parses its text as HTML, where a "<" in a caption
    // would start a tag. The "#" is a mere placeholder that makes the text a link.
    pLink->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(Text(item).toHtmlEscaped()));
    pLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With this off, the label emits linkActivated on a click or key press instead of trying to
    // open "#" itself, so the owner of the dialog decides what the link does.
    pLink->setOpenExternalLinks(false);
    return pLink;
}

// A new kind needs its own case here: BuildTrawlixDlgControls uses the result without a null
// check. As there is no default label, compilers that check enum switches can warn about a kind
// left out.
QWidget* MakeWidget(const QvDlgItem& item, QWidget* pParent) {
    switch (item.eKind) {
        case QvDlgKind::PushButton:
        case QvDlgKind::MfcButton:
        case QvDlgKind::ImageButton:
            return MakeButton(item, pParent);
        case QvDlgKind::ComboList:
            return new QComboBox(pParent);
        case QvDlgKind::GroupBox:
            return new QGroupBox(Text(item), pParent);
        case QvDlgKind::Edit:
            return new QLineEdit(pParent);
        case QvDlgKind::ListView:
            return new QTableView(pParent);
        case QvDlgKind::Static:
            return new QLabel(Text(item), pParent);
        case QvDlgKind::PathStatic: {
            auto* pPath = new QvElidedLabel(pParent);
            pPath->SetText(Text(item));
            return pPath;
        }
        case QvDlgKind::CheckBox:
            return new QCheckBox(Text(item), pParent);
        case QvDlgKind::Link:
            return MakeLink(item, pParent);
        case QvDlgKind::Progress: {
            auto* pProgress = new QProgressBar(pParent);
            // The bar shows no percentage text; its value runs from 0 to 100.
            pProgress->setTextVisible(false);
            pProgress->setRange(0, 100);
            return pProgress;
        }
        case QvDlgKind::MarkupLabel:
            return new CQvRichEditWrapper(pParent, item.nId);
    }
    return nullptr;
}

QRect Place(const QvDlgItem& item, const QvDialogUnits& units) {
    // A copy, so the template's item stays as it is. The history list's height of 110 units, for
    // example, becomes 13 before the conversion to pixels, while its position and width are kept.
    QvDlgRect rect = item.rect;
    if (item.eKind == QvDlgKind::ComboList)
        rect.cy = kComboLineHeight;
    return units.ToPixels(rect);
}

template <typename T>
T* Find(QWidget* pContainer, int nId) {
    // Gives null when no child has that name or when it is of another class. Only direct children
    // are searched, so a widget nested inside one of the controls cannot be taken by mistake.
    return pContainer->findChild<T*>(ControlObjectName(nId), Qt::FindDirectChildrenOnly);
}

}  // namespace

QString ControlObjectName(int nId) {
    // Negative ids keep their sign, so the filter group, id -1, is named "ctrl-1".
    return QStringLiteral("ctrl%1").arg(nId);
}

TrawlixDlgControls BuildTrawlixDlgControls(QWidget* pContainer, const QvDialogUnits& units) {
    for (const QvDlgItem& item : TrawlixDlgItems()) {
        QWidget* pWidget = MakeWidget(item, pContainer);
        pWidget->setObjectName(ControlObjectName(item.nId));
        pWidget->setGeometry(Place(item, units));
        pWidget->setEnabled(!item.bStartsDisabled);
        // Set explicitly for shown controls too, because a child added to a container that is
        // already visible stays hidden until it is shown.
        pWidget->setVisible(!item.bStartsHidden);
    }
    // Each lookup repeats the id and the widget class that MakeWidget chose, so changing an item's
    // kind in the template may need a change here, or its pointer turns null. The filter group and
    // the path caption get no pointer and can be reached by object name.
    TrawlixDlgControls c;
    c.pOk = Find<QPushButton>(pContainer, kIdOk);
    c.pExit = Find<QPushButton>(pContainer, kIdExit);
    c.pNewSearch = Find<QPushButton>(pContainer, kIdNewSearch);
    c.pHistory = Find<QComboBox>(pContainer, kIdHistory);
    c.pFilterText = Find<QLineEdit>(pContainer, kIdFilterText);
    c.pFilterType = Find<QComboBox>(pContainer, kIdFilterType);
    c.pFilterList = Find<QTableView>(pContainer, kIdFilterList);
    c.pAdd = Find<QPushButton>(pContainer, kIdAdd);
    c.pDel = Find<QPushButton>(pContainer, kIdDel);
    c.pPath = Find<QvElidedLabel>(pContainer, kIdPath);
    c.pBrowse = Find<QPushButton>(pContainer, kIdBrowse);
    c.pIncludeSub = Find<QCheckBox>(pContainer, kIdIncludeSub);
    c.pMatchCase = Find<QCheckBox>(pContainer, kIdMatchCase);
    c.pOneFileSystem = Find<QCheckBox>(pContainer, kIdOneFileSystem);
    c.pFollowLinks = Find<QCheckBox>(pContainer, kIdFollowLinks);
    c.pManualLink = Find<QLabel>(pContainer, kIdManualLink);
    c.pBlogLink = Find<QLabel>(pContainer, kIdBlogLink);
    c.pVersionLink = Find<QLabel>(pContainer, kIdVersionLink);
    c.pProgress = Find<QProgressBar>(pContainer, kIdProgress);
    c.pDonate = Find<QPushButton>(pContainer, kIdDonate);
    c.pSearchStart = Find<QPushButton>(pContainer, kIdSearchStart);
    c.pResult = Find<QPushButton>(pContainer, kIdResult);
    c.pHistoryMngr = Find<QPushButton>(pContainer, kIdHistoryMngr);
    // Relies on the status ids being consecutive: line k has id 1018 + k, so the seven lines run
    // from 1018 to 1024.
    for (int k = 0; k < kStatusLineCount; ++k)
        c.arrStatus[static_cast<std::size_t>(k)] =
            Find<CQvRichEditWrapper>(pContainer, kIdStatusFirst + k);
    // In the order of the filter types' numbers.
    c.pFilterType->addItems({QStringLiteral("File Name"), QStringLiteral("File Ext"),
                             QStringLiteral("Folder Name"), QStringLiteral("Name Pattern"),
                             QStringLiteral("Exclude Folder")});
    return c;
}

}  // namespace qv::app
