/*
 * Edits a JSON array of stored searches in a working copy, m_jsonHistory, which EditHistory hands
 * back once the dialog is accepted. The constructor parses the array, builds the controls from a
 * layout table, connects them and fills the list. Choosing a row leads to ShowEntry, which copies
 * the entry into the detail fields; the user's edits go back through the Store methods and
 * CurrentEntry. Filters are edited in a pop-up that answers through onPopupResult. List rows and
 * array indices must stay equal, and a pop-up must be closed before m_nCurIndex moves, because its
 * result goes to the entry at that index.
 */
#include "app/CDlgHistoryMngr.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <utility>

#include "app/CDlgHistoryMngrLayout.h"
#include "app/QvImageButtonStyle.h"
#include "appcore/QvStoredSearchOptions.h"
#include "controls/CQvRichEditWrapper.h"
#include "controls/CQvToolOptWndA.h"
#include "controls/QvDarkListStyle.h"
#include "controls/QvDarkStringListModel.h"
#include "controls/QvMessageBox.h"
#include "controls/QvQtText.h"
#include "controls/QvQtUiHost.h"
#include "foundation/CQvDirMng.h"
#include "foundation/CQvLogMng.h"
#include "foundation/CQvWinUtilFunc.h"
#include "jsonstore/QvJsonText.h"

namespace {

namespace layout = qv::app::history_mngr;

const QColor kLabelBack(52, 61, 69);
// The first of kSegmentFormats repeats these three numbers as its fgcolor, so the two belong
// together.
const QColor kLabelText(86, 156, 214);
const QColor kLabelBorder(250, 250, 250);
constexpr int kLabelFontHeight = 12;
constexpr int kLabelBorderStyle = 2;
constexpr int kLabelBorderWidth = 1;
constexpr int kListFontHeight = 12;
constexpr int kColumnWidth = 310;
constexpr int kPopupHeight = 140;

// Each filter label and the member of an entry it shows; the members after the first three are
// there only while they hold a filter.
struct FilterKind {
    int nLabelId;
    const char* szMember;
};
// Index limit used by onPopupResult: an emptied filter below it is stored as an empty array, while
// one at or above it has its member removed.
constexpr std::size_t kSpecKinds = 3;
// The position in this table is also the position in m_arrLabels, and the first kSpecKinds rows
// must stay in front.
constexpr std::array<FilterKind, 5> kFilterKinds{{
    {layout::kIdFileFilter, "filterfilename"},
    {layout::kIdExtFilter, "filterfileext"},
    {layout::kIdFolderFilter, "filterdirname"},
    {layout::kIdPatternFilter, qv::kStoredPatterns},
    {layout::kIdExcludeFilter, qv::kStoredExcludes},
}};
// Position k here is matched with element k of qv::StoredFlags(), so a changed order would store
// one box's state under another flag.
constexpr std::array<int, 3> kFlagIds{layout::kIdMatchCase, layout::kIdOneFileSystem,
                                      layout::kIdFollowLinks};

// Filters alternate between two colours, each followed by one blank.
constexpr std::array<const char16_t*, 2> kSegmentFormats{
    u"%s <META:\"bold\":true, \"fgcolor\":\"86|156|214\">",
    u"%s <META:\"bold\":true, \"fgcolor\":\"218|218|218\">",
};

// Gives the index into kFilterKinds and m_arrLabels, or -1 for an id that is no filter label;
// callers must test for -1 before indexing.
int FilterKindOf(int nLabelId) {
    for (std::size_t k = 0; k < kFilterKinds.size(); ++k) {
        if (kFilterKinds[k].nLabelId == nLabelId)
            return static_cast<int>(k);
    }
    return -1;
}

// A value that is not a string leaves both pointers equal and so gives an empty text, where
// JsonCpp's asString would throw for an array or object.
QvString ToQvText(const Json::Value& value) {
    const char* pBegin = "";
    const char* pEnd = pBegin;
    if (value.isString())
        value.getString(&pBegin, &pEnd);
    return QvString(pBegin, static_cast<int>(pEnd - pBegin));
}

QString ToText(const Json::Value& value) {
    return qv::ui::ToQString(ToQvText(value));
}

std::string ToUtf8(const QString& strText) {
    return qv::ui::ToQvString(strText).ToUtf8String();
}

// A member read without adding it: a missing one, or any member of an entry that is not an
// object, is null.
const Json::Value& MemberOf(const Json::Value& entry, const char* szMember) {
    // JsonCpp's const operator[] gives the null singleton for a missing key but fails on an array,
    // string or number, hence the type test. The reference points into the entry and is valid only
    // while that member stays.
    return entry.isObject() ? entry[szMember] : Json::Value::nullSingleton();
}

}  // namespace

std::optional<Json::Value> CDlgHistoryMngr::EditHistory(QWidget* pOwner,
                                                        const Json::Value* pHistory) {
    if (pHistory == nullptr || !pHistory->isArray() || pHistory->empty()) {
        QvMessageBox::GetInstance()->Show(QStringLiteral("There is no saved search history."), {},
                                          QvMsgButtons::Ok, QvMsgIcon::Exclamation, pOwner);
        return std::nullopt;
    }
    // The dialog parses its own copy from text, so the caller's array is untouched by edits,
    // including those dropped by Cancel.
    CDlgHistoryMngr dialog(qv::WriteCompactJson(*pHistory), pOwner);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.History();
}

CDlgHistoryMngr::CDlgHistoryMngr(std::string_view strHistoryJson, QWidget* pParent)
    : QDialog(pParent) {
    Json::Value parsed;
    // When the parse fails, m_jsonHistory keeps its initial empty array and the dialog opens with
    // its detail fields disabled.
    if (qv::ParseJson(strHistoryJson, parsed) && parsed.isArray()) {
        m_jsonHistory = std::move(parsed);
    } else {
        CQvLogMng::GetInstance()->Trace(u"History Json Read Failed");
    }
    setWindowTitle(QString::fromUtf8(layout::kCaption));
    // The font must be set before BuildControls, which derives the pixel size of a dialog unit
    // from it.
    setFont(QFont(QString::fromUtf8(layout::kFontFace), layout::kFontPoints));
    // The order matters: the set-up steps use the pointers BuildControls fills in, and Connect
    // needs the browse action from SetUpPathField and the selection model that exists once
    // SetUpList has set a model.
    BuildControls();
    SetUpLabels();
    SetUpDeleteButton();
    SetUpPathField();
    SetUpList();
    Connect();
    FillList(-1);
}

CQvRichEditWrapper* CDlgHistoryMngr::FilterLabel(int nId) const {
    const int nKind = FilterKindOf(nId);
    return nKind < 0 ? nullptr : m_arrLabels[static_cast<std::size_t>(nKind)];
}

void CDlgHistoryMngr::BuildControls() {
    const QvDialogUnits units(font());
    setFixedSize(units.ToPixelsX(layout::kWidthDlu), units.ToPixelsY(layout::kHeightDlu));
    for (const layout::Ctrl& ctrl : layout::kControls) {
        QWidget* pControl = CreateControl(ctrl);
        pControl->setGeometry(units.ToPixels(ctrl.rect));
        m_controls.insert(ctrl.nId, pControl);
    }
    // A cast gives null if the layout lists that id with another kind of control. The set-up steps
    // use these pointers without a test, so kControls has to agree with the types expected here.
    m_pList = qobject_cast<QTableView*>(Control(layout::kIdList));
    m_pDelete = qobject_cast<QPushButton*>(Control(layout::kIdDelete));
    m_pName = qobject_cast<QLineEdit*>(Control(layout::kIdName));
    m_pIncludeSub = qobject_cast<QCheckBox*>(Control(layout::kIdIncludeSub));
    m_pPath = qobject_cast<QLineEdit*>(Control(layout::kIdPath));
    for (std::size_t k = 0; k < kFilterKinds.size(); ++k)
        m_arrLabels[k] = qobject_cast<CQvRichEditWrapper*>(Control(kFilterKinds[k].nLabelId));
    for (std::size_t k = 0; k < kFlagIds.size(); ++k)
        m_arrFlags[k] = qobject_cast<QCheckBox*>(Control(kFlagIds[k]));
}

// The dialog is the parent of each control and destroys it, so m_controls and the members can hold
// plain pointers. A kind without a case of its own ends up as a QLabel, as Static does.
QWidget* CDlgHistoryMngr::CreateControl(const qv::app::history_mngr::Ctrl& ctrl) {
    const QString strText = QString::fromUtf8(ctrl.szText);
    switch (ctrl.eKind) {
        case layout::CtrlKind::DefaultButton: {
            auto* pButton = new QPushButton(strText, this);
            pButton->setDefault(true);
            return pButton;
        }
        case layout::CtrlKind::Button:
        case layout::CtrlKind::ImageButton:
            return new QPushButton(strText, this);
        case layout::CtrlKind::ReportList:
            return new QTableView(this);
        case layout::CtrlKind::Edit:
        case layout::CtrlKind::FolderEdit:
            return new QLineEdit(this);
        case layout::CtrlKind::CheckBox:
            return new QCheckBox(strText, this);
        case layout::CtrlKind::MarkupLabel:
            return new CQvRichEditWrapper(this, ctrl.nId);
        case layout::CtrlKind::Static:
            break;
    }
    return new QLabel(strText, this);
}

void CDlgHistoryMngr::SetUpLabels() {
    for (std::size_t k = 0; k < kFilterKinds.size(); ++k) {
        CQvRichEditWrapper* pLabel = m_arrLabels[k];
        pLabel->Init(false, m_strFaceName, kLabelFontHeight, kLabelBack);
        pLabel->SetTextColor(kLabelText);
        pLabel->SetEllipsis(true);
        pLabel->SetBorder(kLabelBorderStyle, kLabelBorder, kLabelBorderWidth);
        pLabel->SetDelegate(this, kFilterKinds[k].nLabelId);
    }
}

void CDlgHistoryMngr::SetUpDeleteButton() {
    const QvString strPath = CQvDirMng::GetInstance()->GetModuleSubPath(
        QvString(u"res/img"), QvString(u"Del.png"), false);
    QPixmap image;
    // Without the image the button keeps the text and look it got from CreateControl.
    if (!image.load(qv::ui::ToQString(strPath)))
        return;
    qv::app::ApplyButtonImage(m_pDelete, image, QvButtonLook::SemiFlat);
}

void CDlgHistoryMngr::SetUpPathField() {
    m_pBrowse = m_pPath->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                   QLineEdit::TrailingPosition);
}

void CDlgHistoryMngr::SetUpList() {
    m_listFont = qv::ui::DarkListFont(m_strFaceName, kListFontHeight);
    m_pModel = new QvDarkStringListModel(QStringLiteral("History Search Name"), m_pList);
    m_pList->setFont(m_listFont);
    m_pList->setModel(m_pModel);
    qv::ui::ApplyDarkListStyle(m_pList);
    // Several rows may be selected; Delete takes the first of them.
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Names are changed through the name field, because StoreName updates the array as well as the
    // row; an edit in the row itself would not reach the array.
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView* pHeader = m_pList->horizontalHeader();
    pHeader->setDefaultAlignment(Qt::AlignCenter);
    pHeader->setSectionResizeMode(QHeaderView::Fixed);
    pHeader->setStretchLastSection(false);
    m_pList->setColumnWidth(0, kColumnWidth);
}

void CDlgHistoryMngr::Connect() {
    // The call through QDialog::accept is virtual, so it arrives at this class's accept and its
    // check of the names.
    connect(qobject_cast<QPushButton*>(Control(layout::kIdOk)), &QPushButton::clicked, this,
            &QDialog::accept);
    connect(qobject_cast<QPushButton*>(Control(layout::kIdCancel)), &QPushButton::clicked, this,
            &QDialog::reject);
    connect(m_pList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { OnListSelect(current); });
    connect(m_pDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    // Only the user's edits are stored; showing an entry writes nothing into it.
    connect(m_pName, &QLineEdit::textEdited, this, [this](const QString& s) { StoreName(s); });
    connect(m_pPath, &QLineEdit::textEdited, this, [this](const QString& s) { StorePath(s); });
    // setChecked emits toggled but not clicked, just as setText does not emit textEdited, so
    // ShowEntry can fill the fields without calling the Store methods.
    connect(m_pIncludeSub, &QCheckBox::clicked, this, [this](bool b) { StoreIncludeSub(b); });
    for (std::size_t k = 0; k < m_arrFlags.size(); ++k)
        connect(m_arrFlags[k], &QCheckBox::clicked, this, [this, k](bool b) { StoreFlag(k, b); });
    connect(m_pBrowse, &QAction::triggered, this, [this] { OnBrowse(); });
}

// Rebuilds the list from the array and shows the first entry. An nRemove of 0 or more first drops
// that entry: with A, B, C and nRemove 1, A and C remain. A negative value drops nothing.
void CDlgHistoryMngr::FillList(int nRemove) {
    if (nRemove >= 0) {
        Json::Value rebuilt(Json::arrayValue);
        for (Json::ArrayIndex i = 0; i < m_jsonHistory.size(); ++i) {
            if (static_cast<int>(i) != nRemove)
                rebuilt.append(std::move(m_jsonHistory[i]));
        }
        m_jsonHistory = std::move(rebuilt);
    }
    QStringList names;
    // An entry without a usable name still adds an empty text, which keeps row numbers and array
    // indices equal.
    for (const Json::Value& entry : m_jsonHistory)
        names.append(ToText(MemberOf(entry, "name")));

    // Mutes OnListSelect while the rows change; the entry is shown explicitly at the end instead.
    m_bRefilling = true;
    m_pModel->SetTexts(std::move(names));
    if (m_pModel->rowCount() > 0) {
        m_pList->selectionModel()->setCurrentIndex(
            m_pModel->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_bRefilling = false;
    m_pList->setFocus(Qt::OtherFocusReason);

    if (m_pModel->rowCount() == 0) {
        ShowNoEntry();
        return;
    }
    // Row 0 may hold another entry than before, so it is shown even when the index stays.
    if (m_nCurIndex != 0)
        CQvLogMng::GetInstance()->Trace(u"History List Select %d", 0);
    ShowEntry(0);
}

void CDlgHistoryMngr::OnListSelect(const QModelIndex& current) {
    if (m_bRefilling || !current.isValid() || current.row() == m_nCurIndex)
        return;
    // The pop-up's edits belong to the entry it was opened for.
    ClosePopup();
    CQvLogMng::GetInstance()->Trace(u"History List Select %d", current.row());
    // This moves m_nCurIndex, the index onPopupResult writes to, so it must come after ClosePopup.
    ShowEntry(current.row());
}

void CDlgHistoryMngr::ShowEntry(int nIndex) {
    m_nCurIndex = nIndex;
    // The index must be in range: JsonCpp's non-const operator[] would extend the array with nulls
    // for a larger one.
    const Json::Value& entry = m_jsonHistory[static_cast<Json::ArrayIndex>(nIndex)];
    // CurrentEntry reads m_nCurIndex, which is why that is set first. An entry that is, say, a
    // number is listed but its fields are disabled.
    SetDetailsEnabled(CurrentEntry() != nullptr);
    m_pName->setText(ToText(MemberOf(entry, "name")));
    m_pPath->setText(ToText(MemberOf(entry, "path")));
    const Json::Value& includeSub = MemberOf(entry, "includesub");
    // The type is tested first because asBool throws for a string, array or object; such a value
    // shows as unchecked.
    m_pIncludeSub->setChecked(includeSub.isBool() && includeSub.asBool());
    for (std::size_t k = 0; k < kFilterKinds.size(); ++k)
        ShowFilters(m_arrLabels[k], MemberOf(entry, kFilterKinds[k].szMember));
    const std::span<const qv::QvStoredFlag> flags = qv::StoredFlags();
    for (std::size_t k = 0; k < m_arrFlags.size(); ++k)
        m_arrFlags[k]->setChecked(qv::ReadStoredFlag(flags[k], entry));
}

void CDlgHistoryMngr::ShowNoEntry() {
    // With -1 CurrentEntry returns null, which turns the Store methods into no-ops.
    m_nCurIndex = -1;
    m_pName->clear();
    m_pPath->clear();
    m_pIncludeSub->setChecked(false);
    for (CQvRichEditWrapper* pLabel : m_arrLabels)
        ShowFilters(pLabel, Json::Value::nullSingleton());
    const std::span<const qv::QvStoredFlag> flags = qv::StoredFlags();
    for (std::size_t k = 0; k < m_arrFlags.size(); ++k)
        m_arrFlags[k]->setChecked(flags[k].bDefault);
    SetDetailsEnabled(false);
}

// The list and the Delete button are left out, so an entry that cannot be edited can still be
// removed.
void CDlgHistoryMngr::SetDetailsEnabled(bool bEnable) {
    m_pName->setEnabled(bEnable);
    m_pIncludeSub->setEnabled(bEnable);
    m_pPath->setEnabled(bEnable);
    m_pBrowse->setEnabled(bEnable);
    for (CQvRichEditWrapper* pLabel : m_arrLabels)
        pLabel->setEnabled(bEnable);
    for (QCheckBox* pFlag : m_arrFlags)
        pFlag->setEnabled(bEnable);
}

void CDlgHistoryMngr::ShowFilters(CQvRichEditWrapper* pLabel, const Json::Value& filters) {
    pLabel->SetMarkupText(QvString(u"<META:>"), 0);
    if (filters.isArray()) {
        for (Json::ArrayIndex k = 0; k < filters.size(); ++k) {
            // A skipped item still counts for the colour: in ["a", 5, "b"] both "a" (0) and "b"
            // (2) get the first format.
            if (!filters[k].isString())
                continue;
            QvString strSegment;
            strSegment.Format(kSegmentFormats[k % kSegmentFormats.size()], ToQvText(filters[k]));
            pLabel->SetMarkupText(strSegment, -1);
        }
    }
}

void CDlgHistoryMngr::OnDelete() {
    int nRow = -1;
    // The order of selectedRows is not that of the list, so the smallest row is searched for: with
    // rows 4 and 2 selected, 2 is deleted.
    for (const QModelIndex& index : m_pList->selectionModel()->selectedRows()) {
        if (nRow < 0 || index.row() < nRow)
            nRow = index.row();
    }
    if (nRow < 0)
        return;
    // The pop-up's result must arrive before the removal shifts the indices.
    ClosePopup();
    // Removing a row can move the current one, and OnListSelect would then read the array before
    // FillList has dropped the same entry from it.
    m_bRefilling = true;
    const bool bRemoved = m_pModel->RemoveRow(nRow);
    m_bRefilling = false;
    if (bRemoved)
        FillList(nRow);
}

void CDlgHistoryMngr::OnBrowse() {
    if (CurrentEntry() == nullptr)
        return;
    const QvString strInitial = qv::ui::ToQvString(m_pPath->text());
    QvString strChosen;
    if (!CQvWinUtilFunc::GetInstance()->BrowseForFolder(
            strChosen, qv::ui::ToOwnerWindow(this), strInitial.IsEmpty() ? nullptr : &strInitial)) {
        return;
    }
    const QString strPath = qv::ui::ToQString(strChosen);
    m_pPath->setText(strPath);
    // setText does not emit textEdited, so the chosen folder has to be stored explicitly.
    StorePath(strPath);
}

void CDlgHistoryMngr::OnLabelClick(int nId) {
    const int nKind = FilterKindOf(nId);
    if (nKind < 0 || CurrentEntry() == nullptr)
        return;
    // Must come before the reference below is taken: closing can deliver a result that replaces or
    // removes the very member it would point to.
    ClosePopup();
    CQvRichEditWrapper* pLabel = m_arrLabels[static_cast<std::size_t>(nKind)];
    const Json::Value& filters = MemberOf(*CurrentEntry(), kFilterKinds[nKind].szMember);

    Json::Value param(Json::objectValue);
    param["width"] = pLabel->width();
    param["height"] = kPopupHeight;
    param["retid"] = nId;
    // The entry's own filters, so that a filter holding a blank stays one filter.
    param["listopt"]["items"] = filters.isArray() ? filters : Json::Value(Json::arrayValue);

    // The pop-up opens at the label's lower left corner, in screen coordinates, and is as wide as
    // the label.
    const QPoint at = pLabel->mapToGlobal(QPoint(0, pLabel->height()));
    auto* pPopup = new CQvToolOptWndA;
    pPopup->m_pDelegate = this;
    if (pPopup->CreateSubWnd(this, param, 0, at.x(), at.y()))
        m_pPopup = pPopup;
}

// Writes the pop-up's list into the entry at m_nCurIndex and redraws its label. A result that does
// not parse, has an unknown id or has no array of items changes nothing.
void CDlgHistoryMngr::onPopupResult(const char* szJson) {
    // The result comes once, as the pop-up closes.
    m_pPopup.clear();
    Json::Value result;
    if (szJson == nullptr || !qv::ParseJson(szJson, result) || !result.isObject())
        return;
    const Json::Value& id = result["id"];
    const Json::Value& items = result["items"];
    const int nKind = id.isInt() ? FilterKindOf(id.asInt()) : -1;
    Json::Value* pEntry = CurrentEntry();
    if (nKind < 0 || !items.isArray() || pEntry == nullptr)
        return;
    const std::size_t nAt = static_cast<std::size_t>(nKind);
    // An emptied exclude filter (index 4) loses its member, while an emptied file name filter
    // (index 0) becomes []. For a null entry with no items at index 3 or 4 neither branch runs,
    // and the entry stays null.
    if (nAt >= kSpecKinds && items.empty() && pEntry->isObject())
        pEntry->removeMember(kFilterKinds[nAt].szMember);
    else if (nAt < kSpecKinds || !items.empty())
        (*pEntry)[kFilterKinds[nAt].szMember] = items;
    ShowFilters(m_arrLabels[nAt], items);
}

void CDlgHistoryMngr::ClosePopup() {
    if (CQvToolOptWndA* pPopup = m_pPopup.data()) {
        // Cleared before close(), which may call onPopupResult at once; a nested ClosePopup then
        // finds nothing left to close.
        m_pPopup.clear();
        pPopup->close();
    }
}

void CDlgHistoryMngr::done(int nResult) {
    // Has to precede QDialog::done, which ends exec(), after which EditHistory reads the array.
    ClosePopup();
    QDialog::done(nResult);
}

void CDlgHistoryMngr::accept() {
    // The main dialog refuses an entry without a name as a broken history, so it is named
    // here, while the user can still do it.
    for (Json::ArrayIndex i = 0; i < m_jsonHistory.size(); ++i) {
        const Json::Value& name = MemberOf(m_jsonHistory[i], "name");
        // A name that is not a string counts as missing, but one of blanks passes. An entry that
        // is no object fails here until it is deleted.
        if (name.isString() && !name.asString().empty())
            continue;
        ClosePopup();
        QvMessageBox::GetInstance()->Show(QString::fromUtf16(kNameNeeded), {}, QvMsgButtons::Ok,
                                          QvMsgIcon::Exclamation, this);
        // Moving the current row makes OnListSelect show that entry, so the name field focused
        // next belongs to it. The search stops at the first nameless entry; a further OK finds the
        // next.
        m_pList->selectionModel()->setCurrentIndex(
            m_pModel->index(static_cast<int>(i), 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_pName->setFocus(Qt::OtherFocusReason);
        return;
    }
    QDialog::accept();
}

// The pointer leads into m_jsonHistory and must not be kept across FillList, which replaces the
// array.
Json::Value* CDlgHistoryMngr::CurrentEntry() {
    if (m_nCurIndex < 0 || m_nCurIndex >= static_cast<int>(m_jsonHistory.size()))
        return nullptr;
    Json::Value& entry = m_jsonHistory[static_cast<Json::ArrayIndex>(m_nCurIndex)];
    // Anything but an object (or a null that becomes one) cannot take members.
    return entry.isObject() || entry.isNull() ? &entry : nullptr;
}

void CDlgHistoryMngr::StoreName(const QString& strName) {
    Json::Value* pEntry = CurrentEntry();
    if (pEntry == nullptr)
        return;
    (*pEntry)["name"] = ToUtf8(strName);
    // Runs on each edit of the name, so the row follows the typing; m_nCurIndex serves as the row
    // because rows and entries match.
    m_pModel->setData(m_pModel->index(m_nCurIndex, 0), strName, Qt::EditRole);
}

void CDlgHistoryMngr::StorePath(const QString& strPath) {
    if (Json::Value* pEntry = CurrentEntry())
        (*pEntry)["path"] = ToUtf8(strPath);
}

void CDlgHistoryMngr::StoreIncludeSub(bool bChecked) {
    if (Json::Value* pEntry = CurrentEntry())
        (*pEntry)["includesub"] = bChecked;
}

// nFlag is the index Connect captured for the box, 0 to 2, and selects the flag at the same
// position.
void CDlgHistoryMngr::StoreFlag(std::size_t nFlag, bool bChecked) {
    if (Json::Value* pEntry = CurrentEntry())
        qv::WriteStoredFlag(qv::StoredFlags()[nFlag], bChecked, *pEntry);
}
