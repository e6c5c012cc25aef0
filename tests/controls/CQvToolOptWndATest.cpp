/*
 * Tests a popup that edits a list of strings: it is built from JSON parameters, changed through
 * four buttons and in-place editing, and reports the final list as JSON when it closes. Open()
 * attaches the sink, creates the popup and waits until it is active; a test then acts on it,
 * closes it and waits for it to delete itself before reading the sink. The fixture's QPointer
 * signals that moment, since it turns null when the popup is destroyed. The owner window is
 * activated first, because activation moving back to it is one of the ways the popup closes.
 */
#include "controls/CQvToolOptWndA.h"

#include <json/reader.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/CQvButton.h"
#include "controls/IQvPopupWndDelegate.h"
#include "controls/QvUiTestEvents.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// Upper limit for a wait; qWaitFor returns as soon as its condition holds, so only a failing wait
// takes this long.
constexpr int kWaitMs = 5000;

// Stores a copy of each result, because the pointer need not outlive the callback. The size of the
// vector is how the tests prove that a result was sent exactly once, or not at all.
class Sink final : public IQvPopupWndDelegate {
public:
    void onPopupResult(const char* szJson) override { m_results.emplace_back(szJson); }
    std::vector<std::string> m_results;
};

// Builds a valid parameter object that tests then damage on purpose. The retid may be any JSON
// value, because the popup is expected to hand it back unchanged as "id".
Json::Value Params(const std::vector<std::string>& items, const Json::Value& retid = 7) {
    Json::Value param(Json::objectValue);
    param["width"] = 200;
    param["height"] = 150;
    param["retid"] = retid;
    // Indexing creates "listopt" on the way, and the array is assigned even for no items, so an
    // empty list still arrives as an array.
    Json::Value& list = param["listopt"]["items"] = Json::Value(Json::arrayValue);
    for (const std::string& item : items)
        list.append(item);
    return param;
}

Json::Value Parse(const std::string& text) {
    Json::Value value;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, value)) << text;
    return value;
}

// asString() also converts numbers, so this compares the texts but does not prove that the items
// were JSON strings.
std::vector<std::string> Items(const Json::Value& result) {
    std::vector<std::string> out;
    for (const Json::Value& item : result["items"])
        out.push_back(item.asString());
    return out;
}

class CQvToolOptWndATest : public testing::Test {
protected:
    void SetUp() override {
        m_owner.setGeometry(50, 50, 400, 300);
        m_owner.show();
        m_owner.activateWindow();
        // An ASSERT failing in SetUp skips the test body, which would otherwise run with the wrong
        // window active.
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return QApplication::activeWindow() == &m_owner; }, kWaitMs));
    }

    void TearDown() override {
        if (m_pPopup)
            m_pPopup->close();
        // The popup must be gone before the fixture's members are destroyed. m_sink is destroyed
        // before m_owner, so a popup still alive as the owner's child would outlast the delegate
        // it points to.
        EXPECT_TRUE(QTest::qWaitFor([this] { return m_pPopup.isNull(); }, kWaitMs));
    }

    CQvToolOptWndA* Open(const Json::Value& param, int x = 100, int y = 100) {
        // Allocated with new and never deleted here, because the popup frees itself after closing
        // or after a failed creation.
        auto* pPopup = new CQvToolOptWndA;
        pPopup->m_pDelegate = &m_sink;
        m_pPopup = pPopup;
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(pPopup->CreateSubWnd(&m_owner, param, 0, x, y));
        // A tool window counts as active with its owner; wait for the popup itself.
        EXPECT_TRUE(
            QTest::qWaitFor([pPopup] { return QApplication::activeWindow() == pPopup; }, kWaitMs));
        return pPopup;
    }

    // Runs the event loop while waiting, which lets a deferred deletion take place.
    bool WaitGone() {
        return QTest::qWaitFor([this] { return m_pPopup.isNull(); }, kWaitMs);
    }

    void Click(int nButton) {
        CQvButton* pButton = m_pPopup->Button(nButton);
        qvtest::Press(pButton, {5, 5});
        qvtest::Release(pButton, {5, 5});
    }

    void SelectRow(int nRow) {
        QTableView* pList = m_pPopup->ItemList();
        // visualRect() is in viewport coordinates, so the mouse events go to the viewport and not
        // to the table view.
        const QRect cell = pList->visualRect(pList->model()->index(nRow, 0));
        qvtest::Press(pList->viewport(), cell.center());
        qvtest::Release(pList->viewport(), cell.center());
    }

    int CurrentRow() const {
        QTableView* pList = m_pPopup->ItemList();
        const QModelIndexList rows = pList->selectionModel()->selectedRows();
        // Gives the row only if exactly one row is selected and it is also the current one. Any
        // other state gives -1, so a selection that has drifted from the current index shows up as
        // a failure.
        return rows.size() == 1 && pList->currentIndex() == rows.front() ? rows.front().row() : -1;
    }

    // The item delegate takes Return over in a queued call.
    static void CommitEdit(QLineEdit* pEditor) {
        QTest::keyClick(pEditor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // An open cell editor holds the keyboard focus. The result is null if the focus is elsewhere,
    // and each edit should fetch it anew instead of keeping an old pointer.
    QLineEdit* Editor() const { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }

    QWidget m_owner;
    Sink m_sink;
    QPointer<CQvToolOptWndA> m_pPopup;
};

TEST_F(CQvToolOptWndATest, CreationBuildsTheListAndTheFourButtons) {
    // The second item is the same two-character text that is expected below in UTF-16, so it
    // covers the conversion on the way in and, through the result, on the way out.
    CQvToolOptWndA* pPopup = Open(Params({"a", "\xED\x95\x9C\xEA\xB8\x80", "c"}));
    EXPECT_EQ(pPopup->geometry(), QRect(100, 100, 200, 150));
    EXPECT_EQ(pPopup->parentWidget(), &m_owner);
    EXPECT_TRUE(pPopup->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(pPopup->windowType(), Qt::Tool);

    QTableView* pList = pPopup->ItemList();
    ASSERT_NE(pList, nullptr);
    // The top lies at -22 and the header is 22 pixels high, so the header is pushed out above the
    // popup's upper edge and the rows start near its top.
    EXPECT_EQ(pList->geometry(), QRect(QPoint(2, -22), QPoint(195, 125)));
    EXPECT_EQ(pList->columnWidth(0), 190);
    EXPECT_EQ(pList->horizontalHeader()->height(), 22);
    EXPECT_EQ(pList->model()->headerData(0, Qt::Horizontal).toString(), "Items");
    EXPECT_THAT(pPopup->ItemTexts(), ElementsAre("a", QStringLiteral(u"\uD55C\uAE00"), "c"));

    const QString captions[] = {QStringLiteral(u"\u254B"), QStringLiteral(u"\u2501"),
                                QStringLiteral(u"\u25B2"), QStringLiteral(u"\u25BC")};
    ASSERT_EQ(pPopup->ButtonCount(), 4);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        CQvButton* pButton = pPopup->Button(k);
        EXPECT_EQ(pButton->ButtonId(), 6000 + k);
        // Buttons are 20 wide at a pitch of 22: k = 0 starts at x = 2 and k = 3 at 2 + 66 = 68.
        EXPECT_EQ(pButton->geometry(), QRect(2 + 22 * k, 124, 20, 20));
        EXPECT_EQ(pButton->Caption(), captions[k]);
        EXPECT_EQ(pButton->CaptionFont().pixelSize(), 10);
    }

    pPopup->close();
    ASSERT_TRUE(WaitGone());
    ASSERT_EQ(m_sink.m_results.size(), 1u);
    // The result text ends in a newline, which receivers see as part of the string.
    EXPECT_EQ(m_sink.m_results[0].back(), '\n');
    const Json::Value result = Parse(m_sink.m_results[0]);
    // Compared as a JSON value, so a numeric retid must come back as a number and not as text.
    EXPECT_EQ(result["id"], Json::Value(7));
    EXPECT_THAT(Items(result), ElementsAre("a", "\xED\x95\x9C\xEA\xB8\x80", "c"));
    EXPECT_THAT(result.getMemberNames(), ElementsAre("id", "items"));
}

TEST_F(CQvToolOptWndATest, PaintsAOnePixelWhiteRoundedBorder) {
    CQvToolOptWndA* pPopup = Open(Params({"a"}));
    const QImage image = qvtest::Render(pPopup);
    const QColor white(255, 255, 255);
    const QColor dark(43, 43, 43);
    // The samples at y = 140 lie below the list, which ends at y = 125, so the popup's own
    // painting shows there. The popup is 200 x 150, which makes x = 199 and y = 149 its last
    // column and row.
    EXPECT_EQ(image.pixelColor(0, 140), white);
    EXPECT_EQ(image.pixelColor(199, 140), white);
    EXPECT_EQ(image.pixelColor(100, 149), white);
    // The list reaches over the top edge between its own left and right edges.
    EXPECT_EQ(image.pixelColor(197, 0), white);
    // One pixel inside the left edge is already dark, which limits the border to a single pixel;
    // the button row starts only at x = 2.
    EXPECT_EQ(image.pixelColor(1, 140), dark);
    EXPECT_EQ(image.pixelColor(150, 135), dark);
    // A rounded border leaves the extreme corner unpainted.
    EXPECT_NE(image.pixelColor(0, 0), white);
}

TEST_F(CQvToolOptWndATest, ResultIsSentOnceWhateverClosesThePopup) {
    struct Case {
        const char* szName;
        std::function<void(CQvToolOptWndA*)> close;
    };
    // The double close uses the same pointer twice, so the popup must still exist after the first
    // call and be deleted only later.
    const Case cases[] = {
        {"Escape on the list",
         [](CQvToolOptWndA* p) { QTest::keyClick(p->ItemList(), Qt::Key_Escape); }},
        {"Escape on the popup", [](CQvToolOptWndA* p) { QTest::keyClick(p, Qt::Key_Escape); }},
        {"close request, twice",
         [](CQvToolOptWndA* p) {
             p->close();
             p->close();
         }},
        {"loss of activation to the owner", [this](CQvToolOptWndA*) { m_owner.activateWindow(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        m_sink.m_results.clear();
        CQvToolOptWndA* pPopup = Open(Params({"x"}, "ret"));
        c.close(pPopup);
        ASSERT_TRUE(WaitGone());
        // Gives a second result that might still be queued the chance to arrive before the count
        // is checked.
        QCoreApplication::processEvents();
        ASSERT_EQ(m_sink.m_results.size(), 1u);
        const Json::Value result = Parse(m_sink.m_results[0]);
        EXPECT_EQ(result["id"].asString(), "ret");
        EXPECT_THAT(Items(result), ElementsAre("x"));
    }
}

TEST_F(CQvToolOptWndATest, ButtonsDeleteAndMoveTheSelectedRow) {
    struct Case {
        const char* szName;
        int nSelect;  // -1: no selection
        int nButton;
        std::vector<QString> expected;
        int nSelectedAfter;
    };
    // Button 1 deletes, 2 moves up and 3 moves down. Moving up from row 2 turns a, b, c into a, c,
    // b with the selection on row 1, so repeated clicks keep moving the same item. At the first or
    // last row a move changes nothing and the selection stays. In the last column -1 means the
    // selection is not checked.
    const Case cases[] = {
        {"delete the selected row", 1, 1, {"a", "c"}, -1},
        {"delete without selection", -1, 1, {"a", "b", "c"}, -1},
        {"up moves the row and the selection", 2, 2, {"a", "c", "b"}, 1},
        {"up on the first row", 0, 2, {"a", "b", "c"}, 0},
        {"down moves the row and the selection", 0, 3, {"b", "a", "c"}, 1},
        {"down on the last row", 2, 3, {"a", "b", "c"}, 2},
        {"up without selection", -1, 2, {"a", "b", "c"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        CQvToolOptWndA* pPopup = Open(Params({"a", "b", "c"}));
        if (c.nSelect >= 0)
            SelectRow(c.nSelect);
        Click(c.nButton);
        EXPECT_THAT(pPopup->ItemTexts(), ElementsAreArray(c.expected));
        if (c.nSelectedAfter >= 0) {
            EXPECT_EQ(CurrentRow(), c.nSelectedAfter);
        }
        pPopup->close();
        ASSERT_TRUE(WaitGone());
    }
}

TEST_F(CQvToolOptWndATest, EmptiedListSendsAnEmptyArrayAndTheRetid) {
    Json::Value retid(Json::objectValue);
    retid["kind"] = "filterfilename";
    retid["index"] = 3;
    CQvToolOptWndA* pPopup = Open(Params({"a", "b"}, retid));
    for (int i = 0; i < 2; ++i) {
        // Row 0 both times: after the first deletion "b" has moved up into it.
        SelectRow(0);
        Click(1);
    }
    EXPECT_TRUE(pPopup->ItemTexts().isEmpty());
    QTest::keyClick(pPopup->ItemList(), Qt::Key_Escape);
    ASSERT_TRUE(WaitGone());
    ASSERT_EQ(m_sink.m_results.size(), 1u);
    const Json::Value result = Parse(m_sink.m_results[0]);
    EXPECT_EQ(result["id"], retid);
    // An emptied list must still be sent as an array; null would also have size 0, so the type is
    // checked separately.
    ASSERT_TRUE(result["items"].isArray());
    EXPECT_EQ(result["items"].size(), 0u);
}

TEST_F(CQvToolOptWndATest, AddStartsEditingANewRowThatKeepsAnEmptyText) {
    CQvToolOptWndA* pPopup = Open(Params({"a"}));
    Click(0);
    QLineEdit* pEditor = Editor();
    // A null editor would mean that the click added a row without starting to edit it.
    ASSERT_NE(pEditor, nullptr);
    EXPECT_TRUE(pPopup->ItemList()->isAncestorOf(pEditor));
    EXPECT_EQ(CurrentRow(), 1);
    QTest::keyClicks(pEditor, "xyz");
    CommitEdit(pEditor);
    EXPECT_THAT(pPopup->ItemTexts(), ElementsAre("a", "xyz"));

    Click(0);
    ASSERT_NE(Editor(), nullptr);
    // Return on an untouched editor keeps the new row with an empty text instead of dropping it.
    CommitEdit(Editor());
    EXPECT_THAT(pPopup->ItemTexts(), ElementsAre("a", "xyz", ""));

    // A second add while editing takes the first edit over.
    Click(0);
    QTest::keyClicks(Editor(), "one");
    // The click arrives while "one" is still uncommitted; its text must be stored before the next
    // row is added and opened.
    Click(0);
    QTest::keyClicks(Editor(), "two");
    CommitEdit(Editor());
    EXPECT_THAT(pPopup->ItemTexts(), ElementsAre("a", "xyz", "", "one", "two"));

    pPopup->close();
    ASSERT_TRUE(WaitGone());
    ASSERT_EQ(m_sink.m_results.size(), 1u);
    EXPECT_THAT(Items(Parse(m_sink.m_results[0])), ElementsAre("a", "xyz", "", "one", "two"));
}

TEST_F(CQvToolOptWndATest, DoubleClickOnAddAddsOneRow) {
    CQvToolOptWndA* pPopup = Open(Params({"a"}));
    CQvButton* pAdd = pPopup->Button(0);
    // A double click sends press, release, double click, release. Only one row may result,
    // although the button sees two releases.
    qvtest::Press(pAdd, {5, 5});
    qvtest::Release(pAdd, {5, 5});
    qvtest::DoubleClick(pAdd, {5, 5});
    qvtest::Release(pAdd, {5, 5});
    EXPECT_THAT(pPopup->ItemTexts(), ElementsAre("a", ""));
    EXPECT_EQ(CurrentRow(), 1);
}

TEST_F(CQvToolOptWndATest, EscapeWhileEditingClosesWithoutTheTypedText) {
    Open(Params({"a"}));
    Click(0);
    ASSERT_NE(Editor(), nullptr);
    QTest::keyClicks(Editor(), "typed");
    // Escape goes to the editor but closes the whole popup. The typed text is discarded, while the
    // row added by the click stays in the result with an empty text.
    QTest::keyClick(Editor(), Qt::Key_Escape);
    ASSERT_TRUE(WaitGone());
    ASSERT_EQ(m_sink.m_results.size(), 1u);
    EXPECT_THAT(Items(Parse(m_sink.m_results[0])), ElementsAre("a", ""));
}

TEST_F(CQvToolOptWndATest, ClickingTheOwnerWhileEditingKeepsTheTypedText) {
    Open(Params({"a"}));
    Click(0);
    ASSERT_NE(Editor(), nullptr);
    QTest::keyClicks(Editor(), "kept");
    // Unlike Escape, losing activation commits the open editor first, so "kept" has to be in the
    // list before the result is built.
    m_owner.activateWindow();
    ASSERT_TRUE(WaitGone());
    ASSERT_EQ(m_sink.m_results.size(), 1u);
    EXPECT_THAT(Items(Parse(m_sink.m_results[0])), ElementsAre("a", "kept"));
}

TEST_F(CQvToolOptWndATest, BadParametersFailAndThePopupFreesItself) {
    Json::Value stringWidth = Params({});
    stringWidth["width"] = "200";
    Json::Value zeroHeight = Params({});
    zeroHeight["height"] = 0;
    Json::Value noWidth = Params({});
    noWidth.removeMember("width");
    // Covers null, an array in place of the object, a width given as text, a zero height and a
    // missing width. Each makes CreateSubWnd return false.
    const Json::Value cases[] = {Json::Value(), Json::Value(Json::arrayValue), stringWidth,
                                 zeroHeight, noWidth};
    for (const Json::Value& param : cases) {
        SCOPED_TRACE(param.toStyledString());
        auto* pPopup = new CQvToolOptWndA;
        pPopup->m_pDelegate = &m_sink;
        m_pPopup = pPopup;
        EXPECT_FALSE(pPopup->CreateSubWnd(&m_owner, param, 0, 10, 10));
        // After a failed creation the popup deletes itself, so the caller must not touch the
        // pointer again; only the QPointer is used here.
        ASSERT_TRUE(WaitGone());
    }
    // A popup that was never created must not report a result, even though its delegate was
    // already set.
    EXPECT_THAT(m_sink.m_results, IsEmpty());
}

TEST_F(CQvToolOptWndATest, MissingOrOddItemsGiveWhatCanBeShown) {
    Json::Value noListopt = Params({});
    noListopt.removeMember("listopt");
    Json::Value itemsNotArray = Params({});
    itemsNotArray["listopt"]["items"] = "a";
    Json::Value mixed = Params({"a"});
    // A number could be converted to text, yet it is skipped like the object; only "a" and "b" are
    // shown, in their original order.
    mixed["listopt"]["items"].append(5);
    mixed["listopt"]["items"].append(Json::Value(Json::objectValue));
    mixed["listopt"]["items"].append("b");
    struct Case {
        const char* szName;
        Json::Value param;
        std::vector<QString> expected;
    };
    const Case cases[] = {{"no listopt", noListopt, {}},
                          {"items not an array", itemsNotArray, {}},
                          {"non-text items skipped", mixed, {"a", "b"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        CQvToolOptWndA* pPopup = Open(c.param);
        EXPECT_THAT(pPopup->ItemTexts(), ElementsAreArray(c.expected));
        pPopup->close();
        ASSERT_TRUE(WaitGone());
    }
}

TEST_F(CQvToolOptWndATest, WithoutDelegateClosingSendsNothing) {
    auto* pPopup = new CQvToolOptWndA;
    // m_pDelegate is not set here, so closing has to cope with having nobody to report to.
    m_pPopup = pPopup;
    ASSERT_TRUE(pPopup->CreateSubWnd(&m_owner, Params({"a"}), 0, 10, 10));
    pPopup->close();
    ASSERT_TRUE(WaitGone());
    EXPECT_THAT(m_sink.m_results, IsEmpty());
}

TEST_F(CQvToolOptWndATest, PositionIsPushedLeftAndUpOntoTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // QRect::right() is one less than x plus width, so the edges are computed from the sums.
    const int nRight = screen.x() + screen.width();
    const int nBottom = screen.y() + screen.height();
    struct Case {
        const char* szName;
        QPoint wanted;
        QPoint expected;
    };
    // For a screen 1920 wide starting at 0, a wanted x of 1870 becomes 1920 - 200 = 1720, so the
    // popup ends at the edge. The bottom works likewise with the height of 150. A position past
    // the left edge is left alone.
    const Case cases[] = {
        {"past the right edge", {nRight - 50, 20}, {nRight - 200, 20}},
        {"past the bottom edge", {20, nBottom - 10}, {20, nBottom - 150}},
        {"past the left edge stays", {-30, 20}, {-30, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        CQvToolOptWndA* pPopup = Open(Params({}), c.wanted.x(), c.wanted.y());
        EXPECT_EQ(pPopup->geometry().topLeft(), c.expected);
        pPopup->close();
        ASSERT_TRUE(WaitGone());
    }
}

TEST_F(CQvToolOptWndATest, OwnerGoingFirstTakesThePopupAlong) {
    auto pOwner = std::make_unique<QWidget>();
    pOwner->show();
    auto* pPopup = new CQvToolOptWndA;
    pPopup->m_pDelegate = &m_sink;
    m_pPopup = pPopup;
    ASSERT_TRUE(pPopup->CreateSubWnd(pOwner.get(), Params({"a"}), 0, 10, 10));
    // Deleting the owner deletes the popup as its Qt child, at once and without a close. That is
    // why the pointer is checked without waiting, and why no result is expected.
    pOwner.reset();
    EXPECT_TRUE(m_pPopup.isNull());
    QCoreApplication::processEvents();
    EXPECT_THAT(m_sink.m_results, IsEmpty());
}

}  // namespace
