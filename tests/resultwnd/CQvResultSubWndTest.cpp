/*
 * Checks the result window apart from its file operations: how a JSON text becomes rows and
 * children, where these lie, how updates, resizing and the busy state change them, and how a row
 * is opened. Creation and Update turn plain path lists into the texts that the window reads, and
 * Cell and Table read back what the list's model holds. The fixture shows an owner first and then
 * opens the window as its child. The second fixture adds a tree, an environment and scripted boxes
 * for the tests that open rows.
 */
#include "resultwnd/CQvResultSubWnd.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include "controls/CCaption.h"
#include "controls/QvDarkListStyle.h"
#include "controls/QvScriptedMessageBox.h"
#include "controls/QvScriptedUiHost.h"
#include "controls/QvUiTestEvents.h"
#include "platform/ArgDumpReader.h"
#include "result/ResultTestSupport.h"
#include "resultwnd/ResultUiTestSupport.h"

namespace {

constexpr int kWaitMs = 5000;
// True puts the button images in place; the test of the children expects an icon on each button.
const qvtest::ResultTestHome g_home(true);

// Only the width is a parameter; the windows built from this text come out 400 high. The paths are
// used as given and need not exist.
std::string Creation(int nWidth, const std::vector<std::string>& files,
                     const std::vector<std::string>& folders) {
    QvStringArray fileList;
    QvStringArray folderList;
    for (const std::string& path : files)
        fileList.Add(qvtest::Qv(path));
    for (const std::string& path : folders)
        folderList.Add(qvtest::Qv(path));
    return QvResultListDocument::WriteCreationForm(nWidth, fileList, folderList);
}

// This form carries the two lists but no size, so the window has to keep the size it already has.
std::string Update(const std::vector<std::string>& files, const std::vector<std::string>& folders) {
    QvStringArray fileList;
    QvStringArray folderList;
    for (const std::string& path : files)
        fileList.Add(qvtest::Qv(path));
    for (const std::string& path : folders)
        folderList.Add(qvtest::Qv(path));
    return QvResultListDocument::WriteUpdateForm(fileList, folderList);
}

// Reads the model and not the painted view, so it also works for cells that are scrolled out of
// sight.
QString Cell(const CQvResultSubWnd& window, int nRow, int nColumn) {
    const QAbstractItemModel* pModel = window.ResultList()->model();
    return pModel->data(pModel->index(nRow, nColumn)).toString();
}

std::vector<std::vector<QString>> Table(const CQvResultSubWnd& window) {
    std::vector<std::vector<QString>> rows;
    const QAbstractItemModel* pModel = window.ResultList()->model();
    for (int nRow = 0; nRow < pModel->rowCount(); ++nRow) {
        std::vector<QString> row;
        // Stops after the four columns the user normally sees; the model has a further one for the
        // outcome of operations.
        for (int nColumn = 0; nColumn < 4; ++nColumn)
            row.push_back(Cell(window, nRow, nColumn));
        rows.push_back(row);
    }
    return rows;
}

// Where a child lies in the client area (inside the window's frame).
QRect InClient(const CQvResultSubWnd& window, const QWidget* pChild) {
    // The frame is 3 pixels wide, so a child at (3, 21) in the window is at (0, 18) in the client
    // area.
    return pChild->geometry().translated(-window.contentsRect().topLeft());
}

class CQvResultSubWndTest : public testing::Test {
protected:
    void SetUp() override {
        m_owner.setGeometry(40, 40, 640, 200);
        m_owner.show();
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // owner that is not on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_owner, kWaitMs));
    }

    CQvResultSubWnd& Create(const std::vector<std::string>& files = {"/a/x.txt"},
                            const std::vector<std::string>& folders = {"/a/dir"}, int nWidth = 640,
                            QPoint at = {40, 240}) {
        m_pWindow = new CQvResultSubWnd(&m_owner);
        // Returning a reference rules out a fatal assertion here, so a failed creation is recorded
        // and the test goes on.
        EXPECT_TRUE(m_pWindow->CreateSubWnd(&m_owner, Creation(nWidth, files, folders).c_str(), 0,
                                            at.x(), at.y()));
        return *m_pWindow;
    }

    QWidget m_owner;
    CQvResultSubWnd* m_pWindow = nullptr;  // owned by m_owner
};

TEST_F(CQvResultSubWndTest, AtConstructionItIsAnOwnedPopupWithoutChildren) {
    // This window lives on the stack and is destroyed before m_owner. It then leaves its parent's
    // list of children, so it is not deleted twice.
    CQvResultSubWnd window(&m_owner);
    EXPECT_EQ(window.parentWidget(), &m_owner);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    // The captions, the list and the buttons are only made by a successful CreateSubWnd.
    EXPECT_TRUE(window.findChildren<QWidget*>().isEmpty());
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.IsBusy());
    EXPECT_FALSE(window.IsOperationRunning());
    EXPECT_EQ(window.Rows().GetRowCount(), 0);
}

TEST_F(CQvResultSubWndTest, ATextThatDoesNotParseLeavesItHiddenAndChildless) {
    CQvResultSubWnd window(&m_owner);
    testing::internal::CaptureStderr();
    // A text cut off in the middle and a null pointer are both refused by returning false.
    EXPECT_FALSE(window.CreateSubWnd(&m_owner, "{\"width\":", 0, 10, 10));
    EXPECT_FALSE(window.CreateSubWnd(&m_owner, nullptr, 0, 10, 10));
    const std::string log = testing::internal::GetCapturedStderr();
    // Looks for the line anywhere in the text captured from both calls, so it does not tell which
    // of them wrote it.
    EXPECT_NE(log.find("]:CreateSubWnd Json Read Failed\n"), std::string::npos) << log;
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.findChildren<QWidget*>().isEmpty());
    // An update is stored but has no list to fill.
    window.UpdateSubWnd(Update({"/a/b"}, {}).c_str());
    EXPECT_EQ(window.Rows().GetRowCount(), 0);
}

TEST_F(CQvResultSubWndTest, ItOpensAtThePointWithTheDocumentsSize) {
    CQvResultSubWnd& window = Create();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kWaitMs));
    // The position is the point passed in; the 640 is the width from the text and the 400 the
    // height that the creation form brings along.
    EXPECT_EQ(window.geometry(), QRect(40, 240, 640, 400));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(CQvResultSubWndTest, PastTheScreensRightAndBottomEdgesItIsPushedBack) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The point lies 100 pixels inside the corner, so a window of 500 by 400 would stick out on
    // both sides.
    CQvResultSubWnd& window = Create({}, {}, 500, screen.bottomRight() - QPoint(100, 100));
    // QRect's right() and bottom() name the last pixel inside, hence the + 1. On a 1920 by 1080
    // screen, right() is 1919 and x becomes 1920 - 500 = 1420; y becomes 1080 - 400 = 680.
    EXPECT_EQ(window.geometry().topLeft(),
              QPoint(screen.right() + 1 - 500, screen.bottom() + 1 - 400));
}

TEST_F(CQvResultSubWndTest, ChildrenTakeTheirPlacesAndTexts) {
    CQvResultSubWnd& window = Create();
    // With the frame of 3 on each side the client area of a 640 by 400 window is 634 by 394.
    const int W = window.contentsRect().width();
    const int H = window.contentsRect().height();
    EXPECT_EQ(window.contentsRect().topLeft(), QPoint(3, 3));

    CCaption* pTop = window.TopCaption();
    ASSERT_NE(pTop, nullptr);
    EXPECT_EQ(pTop->CtrlId(), 5001);
    EXPECT_TRUE(pTop->HasToolTip());
    EXPECT_EQ(pTop->m_strCaption, QStringLiteral("Search result window"));
    EXPECT_EQ(pTop->m_strToolTip, QStringLiteral("This window is used to search results."));
    EXPECT_EQ(InClient(window, pTop), QRect(0, 0, W, 18));

    CCaption* pOperation = window.OperationCaption();
    ASSERT_NE(pOperation, nullptr);
    EXPECT_EQ(pOperation->CtrlId(), 5002);
    EXPECT_EQ(pOperation->m_strCaption, QStringLiteral("Operation"));
    EXPECT_EQ(pOperation->m_strToolTip, QStringLiteral("Work on the results."));
    // The captions and buttons on the right share a column of 100, which starts at 634 - 100 =
    // 534.
    EXPECT_EQ(InClient(window, pOperation), QRect(W - 100, 18, 100, 22));

    QTableView* pList = window.ResultList();
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->property("ctrlId").toInt(), 5000);
    // The list fills what the top caption and the right column leave: 534 wide and 394 - 18 = 376
    // high.
    EXPECT_EQ(InClient(window, pList), QRect(0, 18, W - 100, H - 18));
    EXPECT_EQ(pList->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(pList->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(pList->font().pixelSize(), 12);
    const char* headings[] = {"Name", "Type", "Path", "FullPath"};
    const Qt::Alignment aligns[] = {Qt::AlignCenter, Qt::AlignCenter,
                                    Qt::AlignLeft | Qt::AlignVCenter,
                                    Qt::AlignLeft | Qt::AlignVCenter};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(headings[k]);
        EXPECT_EQ(pList->model()->headerData(k, Qt::Horizontal).toString(),
                  QString::fromLatin1(headings[k]));
        EXPECT_EQ(pList->model()
                      ->headerData(k, Qt::Horizontal, Qt::TextAlignmentRole)
                      .value<Qt::Alignment>(),
                  aligns[k]);
    }
    EXPECT_EQ(pList->columnWidth(0), 160);
    EXPECT_EQ(pList->columnWidth(1), 60);
    // The first three columns add up to 568, more than the list's width of 534, so the full path
    // is reached by scrolling.
    EXPECT_EQ(pList->columnWidth(2), 348);

    const char* captions[] = {"Copy", "Move", "Delete", "Rename", "Save Excel", "Save TXT"};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(captions[k]);
        QPushButton* pButton = window.OperationButton(5003 + k);
        ASSERT_NE(pButton, nullptr);
        EXPECT_EQ(pButton->text(), QString::fromLatin1(captions[k]));
        EXPECT_FALSE(pButton->icon().isNull()) << "the image beside the program";
        EXPECT_TRUE(pButton->isEnabled());
        // Each button is 30 high with a gap of 2, which gives the step of 32: Copy starts at 42
        // and Save TXT at 42 + 32 * 5 = 202.
        EXPECT_EQ(InClient(window, pButton), QRect(W - 100, 42 + 32 * k, 100, 30));
    }
    // An id just past the last button gives null and not a neighbouring button.
    EXPECT_EQ(window.OperationButton(5009), nullptr);
}

TEST_F(CQvResultSubWndTest, RowsListFilesThenFoldersSplitAtTheLastSeparator) {
    // Seven entries give five rows. "nosep" has no separator and "/b" has nothing before its only
    // one, so both are left out. "//root-file" keeps "/" as its path, since the split is at the
    // last separator, and the repeated x.txt is listed twice.
    CQvResultSubWnd& window = Create(
        {"/a/x.txt", "//root-file", "nosep", "/a/caf\xC3\xA9.txt", "/a/x.txt"}, {"/a/dir", "/b"});
    using Row = std::vector<QString>;
    EXPECT_EQ(Table(window), (std::vector<Row>{
                                 {"x.txt", "File", "/a", "/a/x.txt"},
                                 {"root-file", "File", "/", "//root-file"},
                                 {QString::fromUtf8("caf\xC3\xA9.txt"), "File", "/a",
                                  QString::fromUtf8("/a/caf\xC3\xA9.txt")},
                                 {"x.txt", "File", "/a", "/a/x.txt"},
                                 {"dir", "Folder", "/a", "/a/dir"},
                             }));
    EXPECT_EQ(window.Rows().GetRowCount(), 5);
    // The window's own row store must agree with the view. The folder is row 4 because entries
    // that were left out take no number.
    EXPECT_EQ(window.Rows().GetItemText(4, 3), u"/a/dir");
}

TEST_F(CQvResultSubWndTest, RowColoursAlternateFromTheDarkBackground) {
    CQvResultSubWnd& window = Create({"/a/1", "/a/2", "/a/3"}, {});
    const QAbstractItemModel* pModel = window.ResultList()->model();
    for (int nRow = 0; nRow < 3; ++nRow) {
        SCOPED_TRACE(nRow);
        const QModelIndex index = pModel->index(nRow, 2);
        // Rows 0 and 2 have the dark background and row 1 the lighter one; the text colour is the
        // same in all.
        EXPECT_EQ(pModel->data(index, Qt::BackgroundRole).value<QBrush>().color(),
                  QColor(nRow % 2 == 0 ? qRgb(43, 43, 43) : qRgb(63, 63, 63)));
        EXPECT_EQ(pModel->data(index, Qt::ForegroundRole).value<QBrush>().color(),
                  QColor(81, 156, 214));
    }
}

TEST_F(CQvResultSubWndTest, UpdatesReplaceTheRowsAndBadTextKeepsThem) {
    CQvResultSubWnd& window = Create();
    window.UpdateSubWnd(Update({"/n/one"}, {"/n/two"}).c_str());
    EXPECT_EQ(Table(window).size(), 2u);
    EXPECT_EQ(Cell(window, 0, 3), QStringLiteral("/n/one"));
    EXPECT_EQ(Cell(window, 1, 1), QStringLiteral("Folder"));

    testing::internal::CaptureStderr();
    // Text that does not parse is logged and the two rows stay, whereas the valid but empty lists
    // further down clear the table.
    window.UpdateSubWnd("not json");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("]:Update Json Read Failed\n"), std::string::npos) << log;
    EXPECT_EQ(Table(window).size(), 2u);

    window.UpdateSubWnd(Update({}, {}).c_str());
    EXPECT_TRUE(Table(window).empty());
    // The stored document keeps its size while only the lists change.
    EXPECT_EQ(window.Document().GetWidth(), 640);
    EXPECT_EQ(window.Document().GetHeight(), 400);
}

TEST_F(CQvResultSubWndTest, EveryRowIsLoggedAsItIsBuilt) {
    testing::internal::CaptureStderr();
    Create({"/a/x.txt"}, {"/a/dir"});
    const std::string log = testing::internal::GetCapturedStderr();
    // Files and folders have different labels in the log, and each line holds the full path, not
    // the split name.
    EXPECT_NE(log.find("]:FileItem = /a/x.txt\n"), std::string::npos) << log;
    EXPECT_NE(log.find("]:DirItem = /a/dir\n"), std::string::npos) << log;
}

TEST_F(CQvResultSubWndTest, OnResizeTheCaptionsListAndButtonsFollow) {
    CQvResultSubWnd& window = Create();
    // The positions are compared directly after this call with no event loop in between, so the
    // children must have been moved by the time it returns.
    window.resize(500, 300);
    // The 6 is the frame, 3 on either side.
    const int W = 500 - 6;
    const int H = 300 - 6;
    EXPECT_EQ(InClient(window, window.TopCaption()), QRect(0, 0, W, 18));
    EXPECT_EQ(InClient(window, window.ResultList()), QRect(0, 18, W - 100, H - 18));
    EXPECT_EQ(InClient(window, window.OperationCaption()), QRect(W - 100, 18, 100, 22));
    // Only the x of the buttons follows the width. The last one keeps its y of 202 and ends at
    // 232, still inside the client height of 294.
    EXPECT_EQ(InClient(window, window.OperationButton(5008)), QRect(W - 100, 202, 100, 30));
}

TEST_F(CQvResultSubWndTest, WhileBusyTheCursorWaitsAndTheButtonsAreOff) {
    CQvResultSubWnd& window = Create();
    window.SetBusy(true);
    EXPECT_TRUE(window.IsBusy());
    EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor);
    // The list's viewport has a cursor of its own, so setting it on the window alone would not be
    // enough.
    EXPECT_EQ(window.ResultList()->viewport()->cursor().shape(), Qt::WaitCursor);
    // A mouse move over the list normally lets the list choose its cursor; while busy it must not
    // replace the waiting one.
    qvtest::Move(window.ResultList()->viewport(), {10, 10});
    EXPECT_EQ(window.ResultList()->viewport()->cursor().shape(), Qt::WaitCursor);
    for (int nId = 5003; nId <= 5008; ++nId)
        EXPECT_FALSE(window.OperationButton(nId)->isEnabled()) << nId;
    window.SetBusy(false);
    EXPECT_NE(window.cursor().shape(), Qt::WaitCursor);
    for (int nId = 5003; nId <= 5008; ++nId)
        EXPECT_TRUE(window.OperationButton(nId)->isEnabled()) << nId;
}

class CQvResultSubWndOpenTest : public CQvResultSubWndTest {
protected:
    qvtest::TempTree m_tree;
    qvtest::ScopedEnv m_env;
    qvtest::QvScriptedMessageBox m_boxes;
};

TEST_F(CQvResultSubWndOpenTest, ADoubleClickOrEnterOpensTheRowWithItsProgram) {
    // The space in the program's path, like the space and both kinds of quotes in the file's name,
    // shows that nothing on the way to the program splits or unquotes the words.
    const std::string program = m_tree.Path("my tools/arg dump");
    std::filesystem::create_directories(m_tree.Path("my tools"));
    std::filesystem::copy_file(QV_ARGDUMP_HELPER, program);
    qvtest::RegisterProgram(m_tree, m_env, ".txt", "text/plain", program);
    CQvResultSubWnd& window = Create({"/a/it's a \"b\".txt"}, {});
    QTableView* pList = window.ResultList();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kWaitMs));

    for (const bool bEnter : {false, true}) {
        SCOPED_TRACE(bEnter ? "Enter" : "double click");
        // Each round gets a new reader, made before the row is opened, since the started program
        // writes its arguments to the path set in the environment.
        qvtest::ArgDumpReader reader(m_tree.Path("out.fifo"));
        ASSERT_TRUE(reader.IsReady());
        m_env.Set("QV_ARGDUMP_OUT", reader.Path());
        const QModelIndex first = pList->model()->index(0, 0);
        if (bEnter) {
            // Enter opens the current row, so one has to be set first; the mouse round makes its
            // row current by clicking.
            pList->setCurrentIndex(first);
            QTest::keyClick(pList, Qt::Key_Return);
        } else {
            const QPoint at = pList->visualRect(first).center();
            // The view opens only what the second press of the pair hit.
            QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(pList->viewport(), Qt::LeftButton, {}, at);
        }
        std::vector<std::string> words;
        ASSERT_TRUE(reader.ReadWords(words));
        // Exactly one word, with blanks and quotes unchanged: the whole path was passed as a
        // single argument.
        EXPECT_EQ(words, std::vector<std::string>{"/a/it's a \"b\".txt"});
        // Both rounds use the same path, so it is cleared before the next reader is made.
        std::filesystem::remove(reader.Path());
    }
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
}

TEST_F(CQvResultSubWndOpenTest, WithoutARegisteredProgramTheUserIsTold) {
    qvtest::RegisterNothing(m_tree, m_env);
    // The second row is a folder, which also needs a registered program and gives the same
    // message.
    CQvResultSubWnd& window = Create({"/a/x.zzz"}, {"/a/dir"});
    QTableView* pList = window.ResultList();
    for (int nRow = 0; nRow < 2; ++nRow) {
        pList->setCurrentIndex(pList->model()->index(nRow, 0));
        // Key_Enter is the key on the number pad; the test before this one uses Key_Return, so
        // both are covered.
        QTest::keyClick(pList, Qt::Key_Enter);
    }
    const auto shown = m_boxes.ShownBoxes();
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& box : shown) {
        EXPECT_EQ(box.request.strText, QStringLiteral("No registered programs found."));
        EXPECT_EQ(box.request.pOwner, &window);
    }
}

TEST_F(CQvResultSubWndTest, SnapshotOfAFewRows) {
    // mkpath also succeeds when the folder is already there, so the test can be repeated.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QV_SNAPSHOT_DIR)));
    CQvResultSubWnd& window =
        Create({"/home/user/projects/report 2024.txt", "/home/user/projects/notes.md",
                "/home/user/photos/caf\xC3\xA9 terrace.jpg", "/home/user/src/main.cpp"},
               {"/home/user/projects/archive", "/home/user/photos/2023"});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kWaitMs));
    // Selects a row so that the picture shows the selection as well as the alternating colours.
    window.ResultList()->selectRow(1);
    const QImage image = window.grab().toImage();
    const QString strPath = QStringLiteral(QV_SNAPSHOT_DIR "/result-window.png");
    ASSERT_TRUE(image.save(strPath));
    // A grabbed image is measured in device pixels, so this size holds for a screen scale of 1.
    EXPECT_EQ(image.size(), QSize(640, 400));
    // The dark client shows between the buttons and the list's bottom edge.
    EXPECT_EQ(image.pixelColor(image.width() - 50, image.height() - 20), QColor(43, 43, 43));
}

}  // namespace
