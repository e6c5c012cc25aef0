/*
 * Carries a destination folder and a unique-name choice between its caller and two controls. The
 * constructor builds the controls and connects them, the first show copies the members into them,
 * and accept copies them back before the dialog closes. Cancel copies nothing, so the members keep
 * what the caller set.
 */
#include "resultwnd/CDlgDestSelect.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "controls/QvMessageBox.h"
#include "controls/QvQtText.h"
#include "controls/QvQtUiHost.h"
#include "foundation/CQvWinUtilFunc.h"
#include "resultwnd/CDlgDestSelectLayout.h"

CDlgDestSelect::CDlgDestSelect(QWidget* pParent) : QDialog(pParent) {
    m_items.Build(*this, qv::result::DestSelectTemplate());
    QAction* pBrowse = DestPathEdit()->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                                 QLineEdit::TrailingPosition);
    pBrowse->setToolTip(QStringLiteral("Browse"));
    connect(pBrowse, &QAction::triggered, this, &CDlgDestSelect::OnBrowse);
    connect(UniqueNameBox(), &QCheckBox::clicked, this, &CDlgDestSelect::OnUniqueNameClicked);
    connect(m_items.Get<QPushButton>(1), &QPushButton::clicked, this, &CDlgDestSelect::accept);
    connect(m_items.Get<QPushButton>(2), &QPushButton::clicked, this, &CDlgDestSelect::reject);
}

QLineEdit* CDlgDestSelect::DestPathEdit() const {
    return m_items.Get<QLineEdit>(qv::result::kDestPathId);
}

QCheckBox* CDlgDestSelect::UniqueNameBox() const {
    return m_items.Get<QCheckBox>(qv::result::kUniqueNameId);
}

// A dialog can get several show events, for instance when restored after being minimised. The flag
// lets only the first one load the members, as a later load would overwrite what the user has
// typed.
void CDlgDestSelect::showEvent(QShowEvent* pEvent) {
    if (!m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(pEvent);
}

void CDlgDestSelect::OnInitDialog() {
    DoDataExchange(false);
    setWindowTitle(m_strTitle);
}

void CDlgDestSelect::DoDataExchange(bool bSave) {
    if (bSave) {
        m_strDestPath = DestPathEdit()->text();
        m_bUniqueName = UniqueNameBox()->isChecked();
    } else {
        DestPathEdit()->setText(m_strDestPath);
        UniqueNameBox()->setChecked(m_bUniqueName);
    }
}

void CDlgDestSelect::accept() {
    DoDataExchange(true);
    QDialog::accept();
}

// The chooser starts from the text now in the field, not from m_strDestPath. The field changes
// only on a true result with a path, so a cancelled choice keeps the typed text.
void CDlgDestSelect::OnBrowse() {
    IQvUiHost* pHost = CQvWinUtilFunc::GetInstance()->GetUiHost();
    if (pHost == nullptr)
        return;
    // The search's chooser is titled for the search folder; this one names a destination.
    const QvString strInitial = qv::ui::ToQvString(DestPathEdit()->text());
    QvString strChosen(u"");
    if (pHost->ChooseFolder(qv::ui::ToOwnerWindow(this), QvString(u"Select Destination Folder."),
                            strInitial, strChosen) &&
        !strChosen.IsEmpty()) {
        DestPathEdit()->setText(qv::ui::ToQString(strChosen));
    }
}

void CDlgDestSelect::OnUniqueNameClicked() {
    // The box has already toggled when clicked arrives, so unchecked here means just switched off.
    // The setChecked in DoDataExchange does not emit clicked, so opening the dialog shows no
    // message.
    if (!UniqueNameBox()->isChecked()) {
        QvMessageBox::GetInstance()->Show(
            QStringLiteral("The same file or folder will be replaced."), {}, QvMsgButtons::Ok,
            QvMsgIcon::None, this);
    }
}
