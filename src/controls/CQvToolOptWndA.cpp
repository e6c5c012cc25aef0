/*
 * Runs a frameless popup that edits a list of texts and reports them as one JSON document.
 * CreateSubWnd checks the parameters, keeps a copy, builds the view, model and buttons, and only
 * then shows the window. Button clicks change the model, and the view follows through the model's
 * signals. Escape and loss of activation both queue a close, and closeEvent builds the result and
 * hands it to m_pDelegate. m_bClosed makes that happen once, however many closes are queued.
 */
#include "controls/CQvToolOptWndA.h"

#include <json/writer.h>

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QTableView>
#include <array>

#include "controls/CQvButton.h"
#include "controls/IQvPopupWndDelegate.h"
#include "controls/QvDarkListStyle.h"
#include "controls/QvDarkStringListModel.h"
#include "controls/QvOptionItemDelegate.h"
#include "controls/QvPopupPlacement.h"
#include "controls/QvQtText.h"
#include "foundation/CQvLogMng.h"

namespace {

constexpr int kButtonSize = 20;
constexpr int kButtonStep = 22;
constexpr int kHeaderHeight = 22;
constexpr int kButtonFontHeight = 10;
// The order must match the control ids, because BuildButtons gives caption k the id kAddId + k:
// add, delete, up, down.
const std::array<QString, 4> kCaptions = {QStringLiteral(u"\u254B"), QStringLiteral(u"\u2501"),
                                          QStringLiteral(u"\u25B2"), QStringLiteral(u"\u25BC")};

bool ReadSize(const Json::Value& value, int& nSize) {
    // JsonCpp also converts null to an int, so the isNumeric test is what turns away a missing
    // key.
    if (!value.isNumeric() || !value.isConvertibleTo(Json::intValue))
        return false;
    nSize = value.asInt();
    return nSize > 0;
}

}  // namespace

CQvToolOptWndA::CQvToolOptWndA() {
    setAttribute(Qt::WA_DeleteOnClose);
}

bool CQvToolOptWndA::CreateSubWnd(QWidget* pParent, const Json::Value& param, int, int x, int y) {
    int nWidth = 0;
    int nHeight = 0;
    // The object test comes first because JsonCpp does not allow a string subscript on, say, an
    // array or a number. A key that is absent reads as null and fails in ReadSize.
    if (!param.isObject() || !ReadSize(param["width"], nWidth) ||
        !ReadSize(param["height"], nHeight)) {
        CQvLogMng::GetInstance()->Trace(u"CreateSubWnd Param Failed");
        // Deletion waits for the event loop, so the object still exists while this call returns to
        // its caller.
        deleteLater();
        return false;
    }
    // The window flags keep the popup a top-level window although it has a parent; without them it
    // would be embedded in pParent and the screen coordinates below would be wrong.
    setParent(pParent, Qt::Tool | Qt::FramelessWindowHint);
    hide();
    // Stored before BuildChildren, which reads "listopt" from it; BuildResult needs "retid" from
    // it much later, when the caller's document may be gone.
    m_jsonParam = param;

    const QSize size(nWidth, nHeight);
    setGeometry(QRect(qv::ui::PlacePopupOnScreens(QPoint(x, y), size), size));
    BuildChildren(nWidth, nHeight);

    // Escape is taken before any child (the in-place editor too) can see it.
    QCoreApplication::instance()->installEventFilter(this);
    show();
    raise();
    activateWindow();
    return true;
}

void CQvToolOptWndA::BuildChildren(int nWidth, int nHeight) {
    m_listFont = qv::ui::DarkListFont(m_strFaceName, m_nFontHeight);
    m_listItems = new QTableView(this);
    m_pModel = new QvDarkStringListModel(QStringLiteral("Items"), m_listItems);
    m_pItemDelegate = new QvOptionItemDelegate(m_listItems);

    QTableView& list = *m_listItems;
    // The font must be set before ApplyDarkListStyle, which measures the row height from the
    // view's current font.
    list.setFont(m_listFont);
    // The model must be in place before setColumnWidth below, since the header has no column to
    // resize until then.
    list.setModel(m_pModel);
    list.setItemDelegate(m_pItemDelegate);
    qv::ui::ApplyDarkListStyle(&list);
    list.setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    list.setFrameStyle(QFrame::NoFrame);
    // The list starts above the client area, which hides its column heading.
    list.horizontalHeader()->setFixedHeight(kHeaderHeight);
    list.horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    list.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The two-point QRect includes both corners, hence the extra -1. For a 200 x 150 window the
    // list spans x 2 to 195 and y -22 to 125, so the 22-pixel heading ends at y -1 and row 0
    // starts at the window's top edge.
    list.setGeometry(QRect(QPoint(2, -kHeaderHeight), QPoint(nWidth - 4 - 1, nHeight - 24 - 1)));
    list.setColumnWidth(0, nWidth - 10);

    const Json::Value& listopt = m_jsonParam["listopt"];
    // Anything but an object in "listopt" yields the shared null value, which is not an array, so
    // the list simply starts empty.
    const Json::Value& items = listopt.isObject() ? listopt["items"] : Json::Value::nullSingleton();
    if (items.isArray()) {
        QStringList texts;
        for (Json::ArrayIndex k = 0; k < items.size(); ++k) {
            const int nIndex = static_cast<int>(k);
            if (!items[k].isString()) {
                CQvLogMng::GetInstance()->Trace(u"value:[%d] is not a string", nIndex);
                // Skipped entries leave no gap: ["a", 5, "b"] becomes row 0 "a" and row 1 "b", so
                // rows need not match the JSON indices.
                continue;
            }
            const std::string strUtf8 = items[k].asString();
            QvString strText(strUtf8.data(), static_cast<int>(strUtf8.size()));
            CQvLogMng::GetInstance()->Trace(u"value:[%d][%s]", nIndex, strText);
            texts.append(qv::ui::ToQString(strText));
        }
        m_pModel->SetTexts(std::move(texts));
    }
    list.show();
    BuildButtons(nHeight);
}

void CQvToolOptWndA::BuildButtons(int nHeight) {
    for (int k = 0; k < static_cast<int>(kCaptions.size()); ++k) {
        auto* pButton = new CQvButton(this);
        pButton->SetCaption(kCaptions[static_cast<std::size_t>(k)]);
        pButton->SetFontHeight(kButtonFontHeight);
        pButton->RecreateFont();
        pButton->SetDelegate(this);
        // The left edges fall at 2, 24, 46 and 68, which leaves two pixels between buttons 20
        // wide.
        pButton->Create(QRect(2 + kButtonStep * k, nHeight - 26, kButtonSize, kButtonSize), this,
                        kAddId + k);
        m_arrButtons.Add(pButton);
    }
}

CQvButton* CQvToolOptWndA::Button(int nIndex) const {
    if (nIndex < 0 || nIndex >= m_arrButtons.GetCount())
        return nullptr;
    return m_arrButtons.GetAt(nIndex);
}

QStringList CQvToolOptWndA::ItemTexts() const {
    return m_pModel ? m_pModel->Texts() : QStringList();
}

// Copies "retid" back unchanged as "id", whatever its JSON type, or null if there was none. With
// retid 7 and rows a and b the text is {"id":7,"items":["a","b"]} plus the line feed FastWriter
// adds. Before CreateSubWnd it gives a null id and no items.
std::string CQvToolOptWndA::BuildResult() const {
    Json::Value result(Json::objectValue);
    result["id"] = m_jsonParam.isObject() ? m_jsonParam["retid"] : Json::Value();
    Json::Value& items = result["items"] = Json::Value(Json::arrayValue);
    for (const QString& strText : ItemTexts())
        items.append(qv::ui::ToQvString(strText).ToUtf8String());
    Json::FastWriter writer;
    return writer.write(result);
}

void CQvToolOptWndA::PostClose() {
    // Posted, so the result goes out from the close handling, never from a key or activation.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// Installed on the application, so it sees the events of every object in it, and the ancestor test
// leaves Escape in other windows alone. The widget test is needed before the cast, because Qt also
// delivers key events to QWindow objects. Returning true stops the key there.
bool CQvToolOptWndA::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pEvent->type() == QEvent::KeyPress && !m_bClosed &&
        static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Escape && pWatched->isWidgetType()) {
        auto* pWidget = static_cast<QWidget*>(pWatched);
        if (pWidget == this || isAncestorOf(pWidget)) {
            PostClose();
            return true;
        }
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

void CQvToolOptWndA::changeEvent(QEvent* pEvent) {
    // Qt sends ActivationChange on gaining activation as well as on losing it; comparing with
    // activeWindow keeps only the loss.
    if (pEvent->type() == QEvent::ActivationChange && !m_bClosed && isVisible() &&
        QApplication::activeWindow() != this) {
        PostClose();
    }
    QWidget::changeEvent(pEvent);
}

void CQvToolOptWndA::closeEvent(QCloseEvent* pEvent) {
    if (!m_bClosed) {
        // Set before the delegate runs, so a close or activation change triggered from inside
        // onPopupResult cannot send a second result.
        m_bClosed = true;
        // Built before anything is torn down, so an editor still open is not taken over.
        const std::string strResult = BuildResult();
        if (m_pDelegate != nullptr)
            m_pDelegate->onPopupResult(strResult.c_str());
        if (QCoreApplication* pApp = QCoreApplication::instance())
            pApp->removeEventFilter(this);
    }
    // The children go with the window, which deletes itself once closed.
    pEvent->accept();
}

// Draws a one-pixel white border with rounded corners by painting a white rounded rectangle and
// covering all but its rim with a dark one inset by 1. The first fill colours the corner pixels
// outside the rounding.
void CQvToolOptWndA::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect client = rect();
    painter.fillRect(client, QColor(qv::ui::kDarkListBack));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(client, 2, 2);
    painter.setBrush(QColor(qv::ui::kDarkListBack));
    painter.drawRoundedRect(client.adjusted(1, 1, -1, -1), 2, 2);
}

// Returns the topmost selected row, or -1 when nothing is selected or the list is not built yet;
// the callers rely on that -1.
int CQvToolOptWndA::SelectedRow() const {
    if (m_listItems == nullptr || m_listItems->selectionModel() == nullptr)
        return -1;
    const QModelIndexList rows = m_listItems->selectionModel()->selectedRows();
    int nFirst = -1;
    for (const QModelIndex& index : rows) {
        if (nFirst < 0 || index.row() < nFirst)
            nFirst = index.row();
    }
    return nFirst;
}

void CQvToolOptWndA::SelectRow(int nRow) {
    const QModelIndex index = m_pModel->index(nRow, 0);
    // Moves the current cell and the selection together, so keyboard focus and the next button
    // click refer to the same row.
    m_listItems->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Swaps the selected text with its neighbour and does nothing at either end: row 0 with step -1
// gives -1 and returns. The selection belongs to a row number, not a text, so it is moved
// afterwards and repeated clicks keep carrying the same text.
void CQvToolOptWndA::MoveSelected(int nStep) {
    const int nRow = SelectedRow();
    const int nOther = nRow + nStep;
    if (nRow < 0 || nOther < 0 || nOther >= m_pModel->rowCount())
        return;
    m_pModel->SwapRows(nRow, nOther);
    SelectRow(nOther);
}

void CQvToolOptWndA::OnButtonClick(int nId) {
    CQvLogMng::GetInstance()->Trace(u"BtnClick:[%d]", nId - kAddId);
    if (m_listItems == nullptr || m_bClosed)
        return;
    // An edit still open ends with its text taken over before the list changes under it.
    m_pItemDelegate->FinishEdit();
    switch (nId) {
        case kAddId: {
            // The count before the insertion is the index of the appended row: with 3 rows the new
            // one is row 3.
            const int nRow = m_pModel->rowCount();
            m_pModel->InsertText(nRow, QString());
            m_listItems->setFocus(Qt::OtherFocusReason);
            SelectRow(nRow);
            m_listItems->edit(m_pModel->index(nRow, 0));
            break;
        }
        case kDeleteId:
            // With no selection this passes -1, which RemoveRow refuses.
            m_pModel->RemoveRow(SelectedRow());
            break;
        case kUpId:
            MoveSelected(-1);
            break;
        case kDownId:
            MoveSelected(1);
            break;
        default:
            break;
    }
}
