/*
 * Collects rename rules in a list and turns them into a JSON document on OK. The type combo
 * decides which kinds the kind combo offers, and the kind decides which text fields apply;
 * OnAddRule reads them all into one row of the model, which holds the rules until accept. The
 * index in the kind combo is used directly as the rule number, so the order of its items must
 * match the kRule constants.
 */
#include "resultwnd/CDlgReaNameRule.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "controls/QvDarkListStyle.h"
#include "controls/QvMessageBox.h"
#include "controls/QvQtText.h"
#include "resultwnd/CDlgReaNameRuleLayout.h"
#include "resultwnd/QvRenameRuleModel.h"

namespace {

using namespace qv::result;

constexpr int kListFontHeight = 12;

// These two kinds use one text only, so they share the "Add:" label and a disabled replacement
// field.
bool IsAddKind(int nRule) {
    return nRule == kRulePreAdd || nRule == kRulePostAdd;
}

bool Ask(QWidget* pOwner, const QString& strQuestion) {
    return QvMessageBox::GetInstance()->Show(strQuestion, {}, QvMsgButtons::YesNo,
                                             QvMsgIcon::Question, pOwner) == QvMsgAnswer::Yes;
}

}  // namespace

CDlgReaNameRule::CDlgReaNameRule(QWidget* pParent) : QDialog(pParent) {
    m_items.Build(*this, RenameRuleTemplate());
    m_listRule = m_items.Get<QTableView>(kRuleListId);
    m_pModel = new QvRenameRuleModel(this);
    connect(TypeCombo(), &QComboBox::activated, this, &CDlgReaNameRule::OnTypeChanged);
    connect(KindCombo(), &QComboBox::activated, this, &CDlgReaNameRule::OnKindChanged);
    connect(m_items.Get<QPushButton>(kRuleAddId), &QPushButton::clicked, this,
            &CDlgReaNameRule::OnAddRule);
    connect(m_items.Get<QPushButton>(kRuleDeleteId), &QPushButton::clicked, this,
            &CDlgReaNameRule::OnDeleteRule);
    connect(m_items.Get<QPushButton>(1), &QPushButton::clicked, this, &CDlgReaNameRule::accept);
    connect(m_items.Get<QPushButton>(2), &QPushButton::clicked, this, &CDlgReaNameRule::reject);
    FindEdit()->installEventFilter(this);
    ReplaceEdit()->installEventFilter(this);
    // Comes last because it uses the list and the model made above. Its setCurrentIndex calls do
    // not emit activated, so the handlers connected above do not run for them.
    OnInitDialog();
}

bool CDlgReaNameRule::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pEvent->type() == QEvent::KeyPress &&
        (pWatched == FindEdit() || pWatched == ReplaceEdit())) {
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter) {
            OnAddRule();
            // Taking the key here keeps it from QDialog, which would press the default button, OK,
            // and close the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(pWatched, pEvent);
}

QComboBox* CDlgReaNameRule::TypeCombo() const {
    return m_items.Get<QComboBox>(kRuleTypeComboId);
}
QComboBox* CDlgReaNameRule::KindCombo() const {
    return m_items.Get<QComboBox>(kRuleKindComboId);
}
QLabel* CDlgReaNameRule::FindLabel() const {
    return m_items.Get<QLabel>(kFindLabelId);
}
QLineEdit* CDlgReaNameRule::FindEdit() const {
    return m_items.Get<QLineEdit>(kFindEditId);
}
QLabel* CDlgReaNameRule::ReplaceLabel() const {
    return m_items.Get<QLabel>(kReplaceLabelId);
}
QLineEdit* CDlgReaNameRule::ReplaceEdit() const {
    return m_items.Get<QLineEdit>(kReplaceEditId);
}

void CDlgReaNameRule::OnInitDialog() {
    TypeCombo()->setCurrentIndex(0);
    KindCombo()->setCurrentIndex(0);
    m_listFont = qv::ui::DarkListFont(m_strFaceName, kListFontHeight);
    m_listRule->setFont(m_listFont);
    // The model must be set before ApplyColumnWidths, since the header has no columns to size
    // without one.
    m_listRule->setModel(m_pModel);
    qv::ui::ApplyDarkListStyle(m_listRule);
    m_listRule->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QHeaderView* pHeader = m_listRule->horizontalHeader();
    pHeader->setStretchLastSection(false);
    m_pModel->ApplyColumnWidths(m_listRule);
}

void CDlgReaNameRule::OnTypeChanged() {
    const bool bFolder = TypeCombo()->currentIndex() == 1;
    QComboBox* pKinds = KindCombo();
    pKinds->clear();
    // Folders get the kinds below kRuleExtChange and files get all of them, which works only while
    // Ext Change has the highest number. A folder rule can therefore never be an extension change.
    for (int nRule = 0; nRule < (bFolder ? kRuleExtChange : kRuleKindCount); ++nRule)
        pKinds->addItem(QString::fromUtf16(RuleText(nRule)));
    pKinds->setCurrentIndex(0);
    // The kind shown is Change again, so its label and replacement field go with it.
    ShowKind(kRuleChange);
    FindEdit()->clear();
    ReplaceEdit()->clear();
}

void CDlgReaNameRule::OnKindChanged() {
    ShowKind(KindCombo()->currentIndex());
    FindEdit()->clear();
    ReplaceEdit()->clear();
}

void CDlgReaNameRule::ShowKind(int nRule) {
    const bool bAdd = IsAddKind(nRule);
    FindLabel()->setText(bAdd ? QStringLiteral("Add:") : QStringLiteral("Find:"));
    ReplaceLabel()->setEnabled(!bAdd);
    ReplaceEdit()->setEnabled(!bAdd);
}

// Both early exits below, an existing add row and a refused question, leave the fields as typed. A
// combo with no current item gives -1 and is turned away first.
void CDlgReaNameRule::OnAddRule() {
    const int nRule = KindCombo()->currentIndex();
    if (nRule < 0 || nRule >= kRuleKindCount)
        return;
    QString strFind = FindEdit()->text();
    QString strReplace = ReplaceEdit()->text();
    if (IsAddKind(nRule) && ChangeExistingAddRow(nRule, strFind))
        return;
    if (nRule == kRuleExtChange &&
        (strFind.contains(QLatin1Char('.')) || strReplace.contains(QLatin1Char('.')))) {
        if (!Ask(this, QStringLiteral("Extension '.' Is not subject to change. Do you want to "
                                      "clear it and add it to the rule?"))) {
            return;
        }
        // Every dot goes, not just a leading one: ".jpg" becomes "jpg" and "tar.gz" becomes
        // "targz".
        strFind.remove(QLatin1Char('.'));
        strReplace.remove(QLatin1Char('.'));
    }
    QvRenameRuleRow row;
    row.strType = QvString(TypeCombo()->currentIndex() == 1 ? u"Folder" : u"File");
    row.nRule = nRule;
    row.strFindOrAdd = qv::ui::ToQvString(strFind);
    row.strReplace = qv::ui::ToQvString(strReplace);
    m_pModel->AppendRow(std::move(row));
}

// The first row of the same kind settles the matter: Yes replaces its text, No keeps it, and both
// return true. False means there was no such row, and OnAddRule goes on to append one.
bool CDlgReaNameRule::ChangeExistingAddRow(int nRule, const QString& strAdd) {
    const std::vector<QvRenameRuleRow>& rows = m_pModel->Rows();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (rows[k].nRule != nRule)
            continue;
        const QString strQuestion =
            nRule == kRulePreAdd
                ? QStringLiteral("Leading character is already added. Do you want to change it?")
                : QStringLiteral(
                      "Trailing character has already been added. Do you want to change it?");
        if (Ask(this, strQuestion))
            m_pModel->SetFindOrAdd(static_cast<int>(k), qv::ui::ToQvString(strAdd));
        return true;
    }
    return false;
}

// The list allows several selected rows and selectedRows promises no order, so the lowest number
// is searched for: rows 4 and 2 give 2. The result is -1 when nothing is selected.
int CDlgReaNameRule::FirstSelectedRow() const {
    int nFirst = -1;
    if (m_listRule->selectionModel() == nullptr)
        return nFirst;
    for (const QModelIndex& index : m_listRule->selectionModel()->selectedRows()) {
        if (nFirst < 0 || index.row() < nFirst)
            nFirst = index.row();
    }
    return nFirst;
}

void CDlgReaNameRule::OnDeleteRule() {
    // One press deletes one row, the topmost selected. With no selection RemoveRow is given -1 and
    // has to accept it.
    m_pModel->RemoveRow(FirstSelectedRow());
}

void CDlgReaNameRule::accept() {
    // Built before the base call closes the dialog, so the document is ready when exec returns.
    // Cancel does not come through here and leaves m_jsonRule untouched.
    m_jsonRule = BuildRuleDocument(m_pModel->Rows());
    QDialog::accept();
}
