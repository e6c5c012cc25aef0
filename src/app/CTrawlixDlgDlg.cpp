/*
 * Sets up the main dialog, keeps its place and settings in the JSON document, and controls how it
 * closes. The constructor builds the controls, connects them and then runs OnInitDialog, which
 * loads the document before anything reads from it. Exit, Escape, the close box and requests from
 * outside meet in RequestClose, which closes at once or leaves the request with m_heldClose while
 * something is busy. Each BeginBusy therefore needs its EndBusy, which posts the held request
 * again. CloseSequence is the one way out: it detaches the update chain, saves and ends the modal
 * loop.
 */
#include "app/CTrawlixDlgDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPushButton>
#include <QTableView>
#include <utility>

#include "app/QvFilterListModel.h"
#include "app/QvImageButtonStyle.h"
#include "app/QvWindowPlacement.h"
#include "appcore/QvStatusMarkup.h"
#include "controls/CQvRichEditWrapper.h"
#include "controls/QvDarkListStyle.h"
#include "controls/QvMessageBox.h"
#include "controls/QvQtText.h"
#include "foundation/CQvDirMng.h"
#include "foundation/CQvLogMng.h"
#include "foundation/CQvWinUtilFunc.h"
#include "update/QvUpdateChain.h"

using namespace qv::app;

namespace {

QFont DialogFont() {
    QFont font(qv::ui::ToQString(std::u16string_view(kTrawlixDlgFace)));
    font.setPointSize(kTrawlixDlgPointSize);
    return font;
}

// An image of res/img, read by the format its name says. Left to guess, Qt would load every
// image-format plugin to ask it first, which costs the start-up time for nothing.
QPixmap ResImage(const char16_t* szFile) {
    const QString strPath = qv::ui::ToQString(
        CQvDirMng::GetInstance()->GetModuleSubPath(QvString(u"res/img"), QvString(szFile), false));
    QImageReader reader(strPath, QFileInfo(strPath).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    // A failed read gives a null image and so a null pixmap, which LoadButtonImages tests for.
    return QPixmap::fromImage(reader.read());
}

}  // namespace

CTrawlixDlgDlg::CTrawlixDlgDlg(QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setFont(DialogFont());
    setWindowTitle(qv::ui::ToQString(std::u16string_view(kTrawlixDlgCaption)));
    // Dialog units are measured from the font, so setFont has to come first; the window size and
    // every control's place are computed from these units.
    const QvDialogUnits units(font());
    setFixedSize(units.ToPixelsX(kTrawlixDlgWidth), units.ToPixelsY(kTrawlixDlgHeight));
    // Disabling this container, not the window, keeps the windows the dialog owns alive.
    m_pControls = new QWidget(this);
    m_pControls->setGeometry(rect());
    m_c = BuildTrawlixDlgControls(m_pControls, units);
    m_pFilterModel = new QvFilterListModel(this);
    m_c.pFilterList->setModel(m_pFilterModel);
    ConnectControls();
    OnInitDialog();
}

// CloseSequence only detaches the chain. The release waits until here, while the members that a
// late reply may need still exist.
CTrawlixDlgDlg::~CTrawlixDlgDlg() {
    ReleaseUpdateChain();
}

void CTrawlixDlgDlg::ConnectControls() {
    connect(m_c.pOk, &QPushButton::clicked, this, [] {});
    connect(m_c.pExit, &QPushButton::clicked, this, &CTrawlixDlgDlg::RequestClose);
    connect(m_c.pNewSearch, &QPushButton::clicked, this, &CTrawlixDlgDlg::OnNewSearch);
    // QComboBox::activated comes only from the user's choice, so setCurrentIndex in OnNewSearch
    // does not load a stored search.
    connect(m_c.pHistory, &QComboBox::activated, this, &CTrawlixDlgDlg::OnHistorySelect);
    connect(m_c.pAdd, &QPushButton::clicked, this, &CTrawlixDlgDlg::OnAddFilter);
    connect(m_c.pDel, &QPushButton::clicked, this, &CTrawlixDlgDlg::OnDelFilter);
    connect(m_c.pBrowse, &QPushButton::clicked, this, &CTrawlixDlgDlg::OnBrowseFolder);
    connect(m_c.pIncludeSub, &QCheckBox::clicked, this, &CTrawlixDlgDlg::OnIncludeSubClicked);
    // clicked, unlike toggled, is not emitted by setChecked. ShowSearchChoices can thus fill the
    // boxes without the search counting as edited.
    for (QCheckBox* pBox : {m_c.pMatchCase, m_c.pOneFileSystem, m_c.pFollowLinks})
        connect(pBox, &QCheckBox::clicked, this, [this] { m_historyFlags.OnSearchEdited(); });
    connect(m_c.pManualLink, &QLabel::linkActivated, this, &CTrawlixDlgDlg::OnManualLink);
    connect(m_c.pBlogLink, &QLabel::linkActivated, this, &CTrawlixDlgDlg::OnBlogLink);
    connect(m_c.pVersionLink, &QLabel::linkActivated, this, &CTrawlixDlgDlg::OnCheckLastVersion);
    connect(m_c.pDonate, &QPushButton::clicked, this, &CTrawlixDlgDlg::OnDonate);
    connect(m_c.pSearchStart, &QPushButton::clicked, this, &CTrawlixDlgDlg::OnSearchStart);
    connect(m_c.pResult, &QPushButton::clicked, this, &CTrawlixDlgDlg::OnResultButton);
    connect(m_c.pHistoryMngr, &QPushButton::clicked, this, &CTrawlixDlgDlg::OnHistoryManager);
}

void CTrawlixDlgDlg::OnInitDialog() {
    m_hIcon = QIcon(ResImage(u"Icon.png"));
    setWindowIcon(m_hIcon);
    // windowTitle() still holds the bare caption here, so this may run only once; a second run
    // would append the version again. The two-argument arg() replaces both places in one pass, so
    // a percent sign in the caption does no harm.
    const QString strCaption = QStringLiteral("%1 (%2)").arg(
        windowTitle(), qv::ui::ToQString(CQvWinUtilFunc::GetInstance()->GetAppVersion()));
    setWindowTitle(strCaption);
    m_jsonEnv.Load(QvString(kEnvFileName));
    RestoreWindowPosition();
    SetUpStatusLines();
    LoadButtonImages();
    SetUpFilterList();
    m_c.pFilterType->setCurrentIndex(0);
    LoadHistoryList();
    RegisterUpdateSessions();
}

// The stored right and bottom lie one past the frame, while QRect's second corner is its last
// pixel, hence the - 1 below. Left 100 and right 500 give the pixels 100 to 499, a width of 400,
// just what StoreWindowRect had written as 100 + 400.
void CTrawlixDlgDlg::RestoreWindowPosition() {
    int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
    constexpr int kAny = CQvJSONFileMng::kDocUserThenConfig;
    m_jsonEnv.GetIntValue(QvString(u"applastpos.left"), kAny, nLeft);
    m_jsonEnv.GetIntValue(QvString(u"applastpos.top"), kAny, nTop);
    m_jsonEnv.GetIntValue(QvString(u"applastpos.right"), kAny, nRight);
    m_jsonEnv.GetIntValue(QvString(u"applastpos.bottom"), kAny, nBottom);
    // Four zeros count as no stored place, and the window system then chooses one. A frame stored
    // at 0, 0 still has its width and height in right and bottom, so it is not mistaken for that.
    if (nLeft == 0 && nTop == 0 && nRight == 0 && nBottom == 0)
        return;
    // A window's position is its frame's, so the stored outer rectangle comes back as it
    // was; the size is the template's, which a fixed dialog keeps. A place on a monitor that
    // is gone moves onto the nearest one.
    move(PlaceOnTheScreens(QRect(QPoint(nLeft, nTop), QPoint(nRight - 1, nBottom - 1))));
}

void CTrawlixDlgDlg::SetUpStatusLines() {
    for (CQvRichEditWrapper* pLine : m_c.arrStatus) {
        pLine->Init(true, m_strFaceName, 10, QColor(52, 61, 69));
        // The line's own text color. The first welcome text names the same color in its META tag,
        // the second one overrides it with another.
        pLine->SetTextColor(QColor(86, 156, 214));
    }
    m_c.arrStatus[0]->SetMarkupText(
        QvString(u"Welcome QvTrawlix <META:\"bold\":true, \"fgcolor\":\"86|156|214\">"), -1);
    m_c.arrStatus[1]->SetMarkupText(
        QvString(u"Be the Best Day Today.  <META:\"bold\":true, \"fgcolor\":\"170|119|32\">"), -1);
}

void CTrawlixDlgDlg::LoadButtonImages() {
    const struct {
        const char16_t* szFile;
        QPushButton* pButton;
    } images[] = {
        {u"NewSearch.png", m_c.pNewSearch},
        {u"Add.png", m_c.pAdd},
        {u"Del.png", m_c.pDel},
        {u"FindStart.png", m_c.pSearchStart},
        {u"Setting.png", m_c.pHistoryMngr},
        {u"Donate.bmp", m_c.pDonate},
    };
    for (const auto& image : images) {
        const QPixmap pixmap = ResImage(image.szFile);
        // An image that cannot be read is no error: the button keeps its text and works as before.
        if (pixmap.isNull())
            continue;
        const bool bDonate = image.pButton == m_c.pDonate;
        qv::app::ApplyButtonImage(image.pButton, pixmap,
                                  bDonate ? QvButtonLook::NoBorders : QvButtonLook::SemiFlat);
        // The tooltip shows the button's text, which the image replaces.
        if (bDonate) {
            image.pButton->setText(QString());
            image.pButton->setToolTip(QString());
        }
    }
    m_c.pDonate->setCursor(Qt::PointingHandCursor);
}

void CTrawlixDlgDlg::SetUpFilterList() {
    QTableView* pList = m_c.pFilterList;
    m_listFont = qv::ui::DarkListFont(m_strFaceName, 12);
    pList->setFont(m_listFont);
    qv::ui::ApplyDarkListStyle(pList);
    // Several rows can be selected; "Del" takes the first of them.
    pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Widths and hiding belong to the header's sections, which exist only once the view has a
    // model; the constructor sets it before OnInitDialog. The hidden column stays in the model, so
    // a row keeps its type there.
    pList->setColumnWidth(QvFilterListModel::kColumnText, 142);
    pList->setColumnWidth(QvFilterListModel::kColumnType, 70);
    pList->setColumnHidden(QvFilterListModel::kColumnTypeDef, true);
}

void CTrawlixDlgDlg::SetStatus(int nId, const QvString& strText, bool bBold,
                               const char16_t* szColor) {
    const int nIndex = nId - kIdStatusFirst;
    // The ids run on from kIdStatusFirst, which is index 0; kIdStatusFirst + kStatusLineCount is
    // the first one too high. Other ids are ignored without a word.
    if (nIndex < 0 || nIndex >= kStatusLineCount)
        return;
    CQvRichEditWrapper* pLine = m_c.arrStatus[static_cast<std::size_t>(nIndex)];
    if (pLine != nullptr)
        pLine->SetMarkupText(qv::StatusMarkup(strText, bBold, szColor), 0);
}

// Exit, New Search and the stored searches are left out on purpose of the list below: they stay
// usable while the rest is disabled, and New Search enables it again through this method.
void CTrawlixDlgDlg::EnableSearchControls(bool bEnable) {
    for (QWidget* pWidget : std::initializer_list<QWidget*>{
             m_c.pFilterText, m_c.pFilterType, m_c.pFilterList, m_c.pAdd, m_c.pDel, m_c.pBrowse,
             m_c.pIncludeSub, m_c.pMatchCase, m_c.pOneFileSystem, m_c.pFollowLinks,
             m_c.pSearchStart}) {
        pWidget->setEnabled(bEnable);
    }
    // Off in both directions, so a caller that wants Result enabled must do it after this call.
    m_c.pResult->setEnabled(false);
}

QvMsgAnswer CTrawlixDlgDlg::ShowBox(const QString& strText, QvMsgButtons eButtons) {
    // With no icon asked for, an OK box warns and a Yes/No box asks.
    return ShowBox(strText, QString(), eButtons,
                   eButtons == QvMsgButtons::YesNo ? QvMsgIcon::Question : QvMsgIcon::Exclamation);
}

QvMsgAnswer CTrawlixDlgDlg::ShowBox(const QString& strText, const QString& strCaption,
                                    QvMsgButtons eButtons, QvMsgIcon eIcon) {
    // The box runs its own event loop, in which a close can arrive while this call is still on the
    // stack. Busy, the dialog holds it instead of ending under the waiting caller.
    BeginBusy();
    const QvMsgAnswer eAnswer =
        QvMessageBox::GetInstance()->Show(strText, strCaption, eButtons, eIcon, this);
    EndBusy();
    return eAnswer;
}

void CTrawlixDlgDlg::EndBusy() {
    // Queued, not called: ShowBox and its caller still have work to do with the answer, and the
    // close should start from the event loop after they have returned.
    if (m_heldClose.EndBusy())
        QMetaObject::invokeMethod(this, &CTrawlixDlgDlg::RequestClose, Qt::QueuedConnection);
}

// QDialog::reject is not called, so Escape and the close box do not hide the dialog by themselves;
// only done() in CloseSequence does.
void CTrawlixDlgDlg::reject() {
    RequestClose();
}

void CTrawlixDlgDlg::RequestClose() {
    // SaveSettings can show a box during the close sequence, and a further request coming in
    // through its event loop must not start the sequence again.
    if (m_bClosing)
        return;
    if (m_bSearching)
        m_stopSignal.Set();
    // Before asking m_heldClose, because a modal window found here makes the dialog busy and so
    // turns this very request into a held one.
    WatchForeignModal();
    if (!m_heldClose.RequestClose())
        return;
    CloseSequence();
}

void CTrawlixDlgDlg::WatchForeignModal() {
    QWidget* pModal = QApplication::activeModalWidget();
    // Run by exec(), the dialog is itself the active modal widget when nothing lies above it. Only
    // one window is watched at a time, so repeated requests add no second BeginBusy.
    if (pModal == nullptr || pModal == this || m_pWatchedModal != nullptr)
        return;
    m_pWatchedModal = pModal;
    pModal->installEventFilter(this);
    // Gone without hiding: its filters go with it.
    connect(pModal, &QObject::destroyed, this, [this] {
        m_pWatchedModal = nullptr;
        EndBusy();
    });
    BeginBusy();
}

void CTrawlixDlgDlg::EndModalWatch() {
    QObject* const pModal = std::exchange(m_pWatchedModal, nullptr);
    if (pModal == nullptr)
        return;
    pModal->removeEventFilter(this);
    // A window deleted after it was hidden would otherwise emit destroyed later and call EndBusy a
    // second time for one BeginBusy.
    disconnect(pModal, &QObject::destroyed, this, nullptr);
    // A close held meanwhile runs next and looks again: a modal window under this one holds it.
    EndBusy();
}

bool CTrawlixDlgDlg::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // A spontaneous hide comes from the window system, as when the window is minimized; the window
    // is still open then, and the close goes on waiting.
    if (pWatched == m_pWatchedModal && pEvent->type() == QEvent::Hide && !pEvent->spontaneous())
        EndModalWatch();
    return QDialog::eventFilter(pWatched, pEvent);
}

// The order matters: the flag shuts out further requests and the chain is detached before
// SaveSettings may run a box's event loop. The dialog closes even when saving failed, since the
// user has then declined another try.
void CTrawlixDlgDlg::CloseSequence() {
    m_bClosing = true;
    DetachUpdateChain();
    SaveSettings(true);
    done(QDialog::Rejected);
}

// Without bMayAsk there is one attempt and no box, for callers that cannot wait for an answer.
// Otherwise each failed attempt asks again until the file is written or the answer is not Yes.
bool CTrawlixDlgDlg::SaveSettings(bool bMayAsk) {
    StoreWindowRect();
    // The history of this run exists nowhere else: the user may free the way and try again.
    while (!m_jsonEnv.Save(QvString(kEnvFileName), true)) {
        if (!bMayAsk)
            return false;
        const QvString strPath = CQvDirMng::GetInstance()->GetModuleSubPath(
            QvString(u"user"), QvString(kEnvFileName), false);
        if (ShowBox(QStringLiteral("The settings and search history could not be saved to "
                                   "\"%1\".\nDo you want to try again? No closes without "
                                   "saving them.")
                        .arg(qv::ui::ToQString(strPath)),
                    QvMsgButtons::YesNo) != QvMsgAnswer::Yes) {
            return false;
        }
    }
    return true;
}

QRect CTrawlixDlgDlg::WindowRect() const {
    return frameGeometry();
}

void CTrawlixDlgDlg::StoreWindowRect() {
    const QRect frame = WindowRect();
    constexpr int kUser = CQvJSONFileMng::kDocUser;
    m_jsonEnv.SetIntValue(QvString(u"applastpos.left"), frame.x(), kUser);
    m_jsonEnv.SetIntValue(QvString(u"applastpos.top"), frame.y(), kUser);
    m_jsonEnv.SetIntValue(QvString(u"applastpos.right"), frame.x() + frame.width(), kUser);
    m_jsonEnv.SetIntValue(QvString(u"applastpos.bottom"), frame.y() + frame.height(), kUser);
}

// Hands on the new outer frame with each move, so that the docked result window follows the
// dialog.
void CTrawlixDlgDlg::moveEvent(QMoveEvent* pEvent) {
    QDialog::moveEvent(pEvent);
    DockResultWindow(WindowRect());
}
