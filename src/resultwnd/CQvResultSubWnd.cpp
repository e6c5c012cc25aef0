/*
 * Shows the found files and folders in a frameless tool window and protects the rows while an
 * operation works on them. CreateSubWnd reads the document, places the window, builds the children
 * and fills the model; UpdateSubWnd only reads and refills. An operation is framed by BeginFrame
 * and EndFrame, and MakeRun bundles the rows, the delegate and the stop event for it. While
 * m_bOperationRunning is set, refills are put off and the buttons stay disabled. Child places are
 * worked out in client coordinates and moved inside the painted frame by ToWindow.
 */
#include "resultwnd/CQvResultSubWnd.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTableView>

#include "controls/CCaption.h"
#include "controls/QvDarkListStyle.h"
#include "controls/QvPopupPlacement.h"
#include "controls/QvQtText.h"
#include "foundation/CQvDirMng.h"
#include "result/QvXlsxAutomation.h"
#include "resultwnd/QvResultListModel.h"
#include "resultwnd/QvResultSubWndLayout.h"

namespace {

using namespace qv::result;

constexpr int kListFontHeight = 12;
constexpr unsigned kCaptionStyle = 0x50004000;
const QColor kClientBack(43, 43, 43);
const QColor kFrameLight(85, 85, 85);
const QColor kFrameFace(60, 63, 65);
const QColor kFrameDark(30, 30, 30);

// An image that does not load gives a null icon, and BuildButtons then leaves the button with its
// caption alone.
QIcon LoadButtonImage(const char16_t* szImage) {
    const QvString strPath =
        CQvDirMng::GetInstance()->GetModuleSubPath(QvString(u"res/img"), QvString(szImage), false);
    const QPixmap image(qv::ui::ToQString(strPath));
    return image.isNull() ? QIcon() : QIcon(image);
}

}  // namespace

CQvResultSubWnd::CQvResultSubWnd(QWidget* pOwner)
    : QWidget(pOwner, Qt::Tool | Qt::FramelessWindowHint),
      m_pAutomation(std::make_unique<QvXlsxAutomation>()) {
    // The margins reserve the border that paintEvent draws, so contentsRect is the client area for
    // all layout here.
    setContentsMargins(kFrameWidth, kFrameWidth, kFrameWidth, kFrameWidth);
}

CQvResultSubWnd::~CQvResultSubWnd() {
    // The filter sits on the application only while a stoppable operation runs. At shutdown the
    // application object may be gone before this window.
    if (m_bStoppable && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
}

bool CQvResultSubWnd::CreateSubWnd(QWidget* pParent, const char* szJson, int, int x, int y) {
    if (pParent != nullptr && pParent != parentWidget())
        setParent(pParent, Qt::Tool | Qt::FramelessWindowHint);
    // Hidden before the text is read, so a failed read leaves no window with old rows on screen.
    hide();
    if (!m_jsonDoc.ReadCreationForm(szJson != nullptr ? std::string_view(szJson)
                                                      : std::string_view()))
        return false;
    // A width or height of 0 or less becomes 1. The geometry is set before BuildChildren, which
    // takes its places from the window's size.
    const QSize size(std::max(1, m_jsonDoc.GetWidth()), std::max(1, m_jsonDoc.GetHeight()));
    setGeometry(QRect(qv::ui::PlacePopupOnScreens(QPoint(x, y), size), size));
    BuildChildren();
    FillResultList();
    show();
    return true;
}

void CQvResultSubWnd::UpdateSubWnd(const char* szJson) {
    if (!m_jsonDoc.ReadUpdateForm(szJson != nullptr ? std::string_view(szJson)
                                                    : std::string_view()))
        return;
    FillResultList();
}

void CQvResultSubWnd::FillResultList() {
    // The rows an operation is reading stay until it ends.
    if (m_bOperationRunning) {
        m_bRefillPending = true;
        return;
    }
    m_bRefillPending = false;
    if (m_pModel == nullptr)
        return;
    m_pModel->Refill(m_jsonDoc);
    // Fresh rows have no outcomes yet, so the column is hidden again until ShowOutcomes.
    m_pList->setColumnHidden(QvResultListModel::kOutcome, true);
}

// The run points to m_stop and the delegate, so this window must outlive it. Without a model it
// gets the empty m_noRows.
QvResultRun CQvResultSubWnd::MakeRun() {
    return QvResultRun{m_pModel != nullptr ? m_pModel->RowsForOperation() : m_noRows, m_pDelegate,
                       &m_stop};
}

void CQvResultSubWnd::ShowOutcomes() {
    if (m_pModel == nullptr)
        return;
    m_pModel->RowsChanged();
    if (!m_pList->isColumnHidden(QvResultListModel::kOutcome))
        return;
    // The full path gives up the rest of the row to the outcomes, keeping what it showed.
    const int nFullPathWidth = m_pList->columnWidth(QvResultListModel::kFullPath);
    // Showing the column makes the header share out its width again, so the old width is read
    // before this and set after it. The path column's width is the minimum: 120 against 180 gives
    // 180.
    m_pList->setColumnHidden(QvResultListModel::kOutcome, false);
    m_pList->setColumnWidth(
        QvResultListModel::kFullPath,
        std::max(nFullPathWidth, m_pList->columnWidth(QvResultListModel::kPath)));
}

// Before the children exist this is the empty list, so callers need no null check. The reference
// is valid only while the window lives.
const IQvResultRowSource& CQvResultSubWnd::Rows() const {
    return m_pModel != nullptr ? static_cast<const IQvResultRowSource&>(m_pModel->Rows())
                               : m_noRows;
}

// m_buttons is filled in the order of kOperationButtons, so an index found in one serves for the
// other. An unknown id gives null, as does a button not built yet.
QPushButton* CQvResultSubWnd::OperationButton(int nId) const {
    for (std::size_t k = 0; k < kOperationButtons.size(); ++k) {
        if (kOperationButtons[k].nId == nId)
            return m_buttons[k];
    }
    return nullptr;
}

void CQvResultSubWnd::SetAutomationHost(std::unique_ptr<IQvAutomationHost> pHost) {
    m_pAutomation = std::move(pHost);
}

QSize CQvResultSubWnd::ClientSize() const {
    return contentsRect().size();
}

// The layout functions count from the client corner. With a frame 2 wide, a rectangle at (0, 0)
// moves to (2, 2).
QRect CQvResultSubWnd::ToWindow(const QRect& clientRect) const {
    return clientRect.translated(contentsRect().topLeft());
}

// Each child is made only if it is missing, so a second CreateSubWnd keeps the existing ones.
// Their places then follow a changed window size through resizeEvent.
void CQvResultSubWnd::BuildChildren() {
    const QSize client = ClientSize();
    if (m_pTopCaption == nullptr) {
        m_pTopCaption = new CCaption();
        m_pTopCaption->Create(kCaptionStyle, ToWindow(TopCaptionRect(client)), this, kTopCaptionId);
        m_pTopCaption->m_strCaption = QString::fromUtf16(kTopCaption);
        m_pTopCaption->m_strToolTip = QString::fromUtf16(kTopToolTip);
    }
    if (m_pList == nullptr)
        BuildList();
    if (m_pOperationCaption == nullptr) {
        m_pOperationCaption = new CCaption();
        m_pOperationCaption->Create(kCaptionStyle, ToWindow(OperationCaptionRect(client)), this,
                                    kOperationCaptionId);
        m_pOperationCaption->m_strCaption = QString::fromUtf16(kOperationCaption);
        m_pOperationCaption->m_strToolTip = QString::fromUtf16(kOperationToolTip);
    }
    BuildButtons();
}

void CQvResultSubWnd::BuildList() {
    m_listFont = qv::ui::DarkListFont(m_strFaceName, kListFontHeight);
    m_pList = new QTableView(this);
    m_pList->setObjectName(QStringLiteral("ResultList"));
    m_pList->setProperty("ctrlId", kResultListId);
    m_pList->setFont(m_listFont);
    // The list is the model's parent and deletes it. The model is set before the widths and the
    // hidden column, which need its columns to exist.
    m_pModel = new QvResultListModel(m_pList);
    m_pList->setModel(m_pModel);
    qv::ui::ApplyDarkListStyle(m_pList);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_pList->setLineWidth(1);
    QHeaderView* pHeader = m_pList->horizontalHeader();
    pHeader->setStretchLastSection(true);
    m_pModel->ApplyColumnWidths(m_pList);
    m_pList->setColumnHidden(QvResultListModel::kOutcome, true);
    m_pList->setGeometry(ToWindow(ResultListRect(ClientSize())));
    // This filter brings Enter in the list to eventFilter, which opens the current row as a double
    // click does.
    m_pList->installEventFilter(this);
    connect(m_pList, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { OpenRow(index.row()); });
    m_pList->show();
}

void CQvResultSubWnd::BuildButtons() {
    for (std::size_t k = 0; k < kOperationButtons.size(); ++k) {
        if (m_buttons[k] != nullptr)
            continue;
        const QvOperationButton& button = kOperationButtons[k];
        auto* pButton = new QPushButton(QString::fromUtf16(button.szCaption), this);
        pButton->setProperty("ctrlId", button.nId);
        const QIcon image = LoadButtonImage(button.szImage);
        if (!image.isNull()) {
            pButton->setIcon(image);
            // Uses the first size the image offers, or 20 by 20 when it lists none.
            pButton->setIconSize(image.availableSizes().value(0, QSize(20, 20)));
        }
        pButton->setGeometry(ToWindow(OperationButtonRect(ClientSize(), static_cast<int>(k))));
        // The id is captured by value, because the click comes long after the loop has ended.
        connect(pButton, &QPushButton::clicked, this, [this, nId = button.nId] { OnButton(nId); });
        pButton->show();
        m_buttons[k] = pButton;
    }
    UpdateButtons();
}

// A resize can arrive before CreateSubWnd has built anything, hence the null checks.
void CQvResultSubWnd::LayoutChildren() {
    const QSize client = ClientSize();
    if (m_pTopCaption != nullptr)
        m_pTopCaption->setGeometry(ToWindow(TopCaptionRect(client)));
    if (m_pList != nullptr)
        m_pList->setGeometry(ToWindow(ResultListRect(client)));
    if (m_pOperationCaption != nullptr)
        m_pOperationCaption->setGeometry(ToWindow(OperationCaptionRect(client)));
    // The buttons stay in the column under the "Operation" caption.
    for (std::size_t k = 0; k < m_buttons.size(); ++k) {
        if (m_buttons[k] != nullptr) {
            m_buttons[k]->setGeometry(ToWindow(OperationButtonRect(client, static_cast<int>(k))));
        }
    }
}

void CQvResultSubWnd::resizeEvent(QResizeEvent* pEvent) {
    QWidget::resizeEvent(pEvent);
    LayoutChildren();
}

// The face colour fills the whole window and the client colour then covers its inside, leaving the
// border. The dark lines are drawn last and so own the bottom left and top right corners.
void CQvResultSubWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect outer = rect();
    painter.fillRect(outer, kFrameFace);
    painter.fillRect(contentsRect(), kClientBack);
    painter.setPen(kFrameLight);
    painter.drawLine(outer.topLeft(), outer.topRight());
    painter.drawLine(outer.topLeft(), outer.bottomLeft());
    painter.setPen(kFrameDark);
    painter.drawLine(outer.bottomLeft(), outer.bottomRight());
    painter.drawLine(outer.topRight(), outer.bottomRight());
}

bool CQvResultSubWnd::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pEvent->type() == QEvent::KeyPress) {
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        // With the filter on the application, Escape is caught whichever of its windows has the
        // focus. It only sets the event; the running operation has to look at it to end.
        if (m_bOperationRunning && m_bStoppable && nKey == Qt::Key_Escape) {
            m_stop.Set();
            return true;
        }
        if (pWatched == m_pList && (nKey == Qt::Key_Return || nKey == Qt::Key_Enter)) {
            OpenRow(m_pList->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

// Clearing busy does not free the buttons during an operation, since UpdateButtons also asks for
// m_bOperationRunning to be false.
void CQvResultSubWnd::SetBusy(bool bBusy) {
    m_bBusy = bBusy;
    ApplyCursor();
    UpdateButtons();
}

void CQvResultSubWnd::UpdateButtons() {
    const bool bEnable = !m_bBusy && !m_bOperationRunning;
    for (QPushButton* pButton : m_buttons) {
        if (pButton != nullptr)
            pButton->setEnabled(bEnable);
    }
}

void CQvResultSubWnd::ApplyCursor() {
    if (m_bBusy) {
        setCursor(Qt::WaitCursor);
    } else {
        unsetCursor();
    }
}

void CQvResultSubWnd::BeginFrame(bool bStoppable) {
    m_bBusy = true;
    ApplyCursor();
    if (m_pDelegate != nullptr)
        m_pDelegate->onEnableMainWindow(false);
    m_bOperationRunning = true;
    UpdateButtons();
    // Clears a stop left from an earlier operation, which would otherwise end this one at once.
    // The filter goes on after it, so an Escape caught from then on is not lost.
    m_stop.Reset();
    m_bStoppable = bStoppable;
    if (m_bStoppable)
        QCoreApplication::instance()->installEventFilter(this);
}

void CQvResultSubWnd::EndFrame() {
    // Must come before m_bStoppable is cleared, as the flag is the record that the filter was
    // installed.
    if (m_bStoppable)
        QCoreApplication::instance()->removeEventFilter(this);
    m_bStoppable = false;
    if (m_pDelegate != nullptr)
        m_pDelegate->onEnableMainWindow(true);
    m_bBusy = false;
    ApplyCursor();
    m_bOperationRunning = false;
    UpdateButtons();
    // Comes after m_bOperationRunning is cleared, or FillResultList would put the refill off
    // again. An update that arrives during onEnableMainWindow above still counts as pending and is
    // carried out here.
    if (m_bRefillPending)
        FillResultList();
}
