/*
 * Tests the rectangle computation for the rich-edit child and the label widget around it, from
 * creation through text, overflow, mouse and focus. The fixture keeps one label inside one dialog,
 * and a test calls Init before it relies on the child, because until then Inner() is null and the
 * label reports no text. Markup then goes in through SetMarkupText, and results are read back as
 * plain text, character formats, geometry or rendered pixels. Mouse tests send events straight to
 * the label or to the child's viewport and compare what a recording delegate logged.
 */
#include "controls/CQvRichEditWrapper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <string>
#include <vector>

#include "controls/CQvRichEditCtrl.h"
#include "controls/IQvRichEditDelegate.h"
#include "controls/QvRichEditLayout.h"
#include "controls/QvUiTestEvents.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// Label background. It is also the expected run background where a tag gives no bgcolor, and one
// of the two colours the ellipsis scan ignores.
const QColor kBack(52, 61, 69);
// Default text colour, expected wherever a tag's own fgcolor does not apply.
const QColor kText(86, 156, 214);

QvString Text(const std::u16string& text) {
    return QvString(text);
}

// Converts to UTF-8 so that results compare with ordinary literals and print readably on failure.
std::string Plain(const CQvRichEditWrapper& label) {
    return label.GetPlainText().ToUtf8String();
}

TEST(QvRichEditLayoutTest, ChildRectangleFollowsBorderAndInsets) {
    struct Case {
        const char* szName;
        QRect client;
        bool bMultiLine;
        int nCharHeight;
        int nStyle;
        int nWidth;
        QRect expected;  // left, top, width, height
    };
    // Without a border, 1 pixel per side turns a width of 200 into 198. In the multi-line rows,
    // style 1 with width 2 moves each edge in by 1 + 2 = 3, so 300 x 40 gives 294 x 34. Style 2
    // adds the border at top and bottom only: the left edge stays at 1 and the width at 298.
    // Single-line rows also depend on the character height, which the multi-line rows pass as 0.
    const Case cases[] = {
        {"single line, height 20, char 16, border 2 of 1", QRect(0, 0, 200, 20), false, 16, 2, 1,
         QRect(1, 0, 198, 20)},
        {"single line without border", QRect(0, 0, 200, 20), false, 16, 0, 1, QRect(1, 1, 198, 18)},
        {"single line odd sizes truncate", QRect(0, 0, 100, 25), false, 15, 0, 1,
         QRect(1, 4, 98, 16)},
        {"multi line without border", QRect(0, 0, 300, 40), true, 0, 0, 1, QRect(1, 1, 298, 38)},
        {"multi line, border 1 of 2", QRect(0, 0, 300, 40), true, 0, 1, 2, QRect(3, 3, 294, 34)},
        {"multi line, border 2 of 2", QRect(0, 0, 300, 40), true, 0, 2, 2, QRect(1, 3, 298, 34)},
        {"single line, border 1 of 1", QRect(0, 0, 200, 30), false, 16, 1, 1, QRect(2, 5, 196, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(qv::ui::ComputeRichEditRect(c.client, c.bMultiLine, c.nCharHeight,
                                              QvRichEditInsets{}, c.nStyle, c.nWidth),
                  c.expected);
    }
}

class CQvRichEditWrapperTest : public testing::Test {
protected:
    void SetUp() override {
        m_dialog.resize(400, 200);
        m_label.setGeometry(10, 10, 300, 40);
        m_dialog.show();
    }

    void InitMultiLine() {
        m_label.Init(true, QStringLiteral("MS Shell Dlg"), 10, kBack);
        m_label.SetTextColor(kText);
    }

    // The character format at a character position of the child's document.
    QTextCharFormat FormatAt(int nPosition) {
        QTextCursor cursor(m_label.Inner()->document());
        // QTextCursor::charFormat() describes the character before the cursor, so the cursor goes
        // one past nPosition.
        cursor.setPosition(nPosition + 1);
        return cursor.charFormat();
    }

    QWidget m_dialog;
    // A child of m_dialog, yet a plain member: being declared later, it is destroyed first and
    // removes itself from the dialog. In the reverse order the dialog would try to delete an
    // object that was not allocated with new.
    CQvRichEditWrapper m_label{&m_dialog, 1019};
};

TEST_F(CQvRichEditWrapperTest, BeforeInitNothingIsShown) {
    // There is no child to hold the text yet, so the call has to return without creating one.
    m_label.SetMarkupText(Text(u"Run <META:\"bold\":true>"), 0);
    EXPECT_EQ(m_label.Inner(), nullptr);
    EXPECT_EQ(Plain(m_label), "");
}

TEST_F(CQvRichEditWrapperTest, InitCreatesOneReadOnlyChild) {
    InitMultiLine();
    CQvRichEditCtrl* pInner = m_label.Inner();
    ASSERT_NE(pInner, nullptr);
    // The child's id is the label's id plus 1000: 1019 gives 2019.
    EXPECT_EQ(m_label.InnerId(), 2019);
    EXPECT_TRUE(pInner->isReadOnly());
    EXPECT_TRUE(pInner->ReadOnlyLook());
    // Relative to the label: 300 x 40 less 1 pixel on each side.
    EXPECT_EQ(pInner->geometry(), QRect(1, 1, 298, 38));
    EXPECT_EQ(pInner->palette().color(QPalette::Base), kBack);

    // A second Init changes the mode and the font but keeps the same child, so pointers taken from
    // Inner() stay valid across it.
    m_label.Init(false, QStringLiteral("MS Shell Dlg"), 12, kBack);
    EXPECT_EQ(m_label.Inner(), pInner);
    EXPECT_FALSE(m_label.IsMultiLine());
    EXPECT_EQ(m_label.CharHeight(), QFontMetrics(m_label.LabelFont()).height());
}

TEST_F(CQvRichEditWrapperTest, PositionsReplaceAppendAndInsert) {
    InitMultiLine();
    struct Step {
        const char16_t* szMarkup;
        int nPosition;
        const char* szExpected;
    };
    // The steps build on each other, so their order matters. Position -1 appends, 0 replaces
    // everything, a position inside the text inserts there, and one past the end appends: [x] at 5
    // in "first second" gives "first[x] second". Markup without a META tag changes nothing, even
    // at position 0, where a tagged piece would replace the text.
    const Step steps[] = {
        {u"first <META:\"bold\":true>", -1, "first "},
        {u"second<META:>", -1, "first second"},
        {u"[x]<META:>", 5, "first[x] second"},
        {u"!<META:>", 1000, "first[x] second!"},
        {u"no tag at all", 0, "first[x] second!"},
        {u"fresh<META:\"fgcolor\":\"1|2|3\">", 0, "fresh"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.szExpected);
        m_label.SetMarkupText(Text(step.szMarkup), step.nPosition);
        EXPECT_EQ(Plain(m_label), step.szExpected);
    }
}

TEST_F(CQvRichEditWrapperTest, TextGetsBoldAndColoursOfItsOwnTag) {
    InitMultiLine();
    m_label.SetMarkupText(Text(u"Bold <META:\"bold\":true, \"fgcolor\":\"170|119|32\">"), -1);
    m_label.SetMarkupText(Text(u"plain<META:\"bgcolor\":\"1|2|3\">"), -1);
    m_label.SetMarkupText(Text(u"x>y<META:\"bold\":true, \"fgcolor\":\"9|9|9\">"), -1);
    // The cases below index into this text, so it is asserted first: "Bold " fills positions 0 to
    // 4, "plain" 5 to 9, and "x>y" starts at 10.
    ASSERT_EQ(Plain(m_label), "Bold plainx>y");

    struct Case {
        int nPosition;
        bool bBold;
        QColor fg;
        QColor bg;
    };
    // Colours a tag leaves out fall back to kText and kBack, so nothing carries over from the
    // preceding piece. The "x>y" piece is expected in the default format although its tag asks for
    // bold and a colour; its text contains the same character that closes a tag.
    const Case cases[] = {
        {0, true, QColor(170, 119, 32), kBack},
        {5, false, kText, QColor(1, 2, 3)},
        {10, false, kText, kBack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nPosition);
        const QTextCharFormat format = FormatAt(c.nPosition);
        EXPECT_EQ(format.fontWeight() == QFont::Bold, c.bBold);
        EXPECT_EQ(format.foreground().color(), c.fg);
        EXPECT_EQ(format.background().color(), c.bg);
    }
}

TEST_F(CQvRichEditWrapperTest, EllipsisMarksTextWiderThanTheLabel) {
    m_label.setGeometry(10, 10, 120, 20);
    m_label.Init(false, QStringLiteral("MS Shell Dlg"), 12, kBack);
    m_label.SetTextColor(kText);
    m_label.SetBorder(2, QColor(250, 250, 250), 1);
    m_label.SetEllipsis(true);
    // Taken before there is any text, this is the full child rectangle that the label must return
    // to once its text fits again.
    const QRect inner = m_label.InnerRect();
    // Measured in the label's own font, because the width reserved for the marker depends on it.
    const int nDots = QFontMetrics(m_label.LabelFont()).horizontalAdvance(QStringLiteral("..."));

    m_label.SetMarkupText(Text(u"short<META:>"), -1);
    EXPECT_FALSE(m_label.IsOverflow());
    EXPECT_EQ(m_label.Inner()->geometry(), inner);

    // Appending measures the whole text, so a second short piece can overflow.
    m_label.SetMarkupText(Text(u", and a good deal more text than fits<META:>"), -1);
    EXPECT_TRUE(m_label.IsOverflow());
    // On overflow the child gives up exactly the width of the dots, which leaves a strip at the
    // right where the label paints them.
    EXPECT_EQ(m_label.Inner()->geometry().width(), inner.width() - nDots);

    const QImage image = qvtest::Render(&m_label);
    bool bMarker = false;
    // Scans that strip but leaves out the bottom pixel row. A pixel that is neither background nor
    // border colour counts as part of the marker, so the check does not depend on glyph shapes.
    for (int x = m_label.width() - nDots; x < m_label.width(); ++x) {
        for (int y = inner.top(); y < m_label.height() - 1; ++y) {
            if (image.pixelColor(x, y) != kBack && image.pixelColor(x, y) != QColor(250, 250, 250))
                bMarker = true;
        }
    }
    EXPECT_TRUE(bMarker);
    EXPECT_EQ(image.pixelColor(50, 0), QColor(250, 250, 250));

    // Replacing with a shorter text must undo the overflow state and give the child its width
    // back.
    m_label.SetMarkupText(Text(u"fits<META:>"), 0);
    EXPECT_FALSE(m_label.IsOverflow());
    EXPECT_EQ(m_label.Inner()->geometry(), inner);
}

TEST_F(CQvRichEditWrapperTest, WithoutEllipsisLongTextKeepsTheFullChild) {
    m_label.setGeometry(10, 10, 60, 20);
    m_label.Init(false, QStringLiteral("MS Shell Dlg"), 12, kBack);
    // One replacement and one append, so both ways of writing are covered with text too wide for
    // the label.
    m_label.SetMarkupText(Text(u"a text much wider than sixty pixels<META:>"), 0);
    m_label.SetMarkupText(Text(u" and more<META:>"), -1);
    EXPECT_FALSE(m_label.IsOverflow());
    EXPECT_EQ(m_label.Inner()->geometry(), m_label.InnerRect());
}

TEST(CQvRichEditWrapperShowTest, SingleLineShowsItsBeginning) {
    QWidget dialog;
    CQvRichEditWrapper label(&dialog, 1030);
    label.setGeometry(0, 0, 80, 20);
    label.Init(false, QStringLiteral("MS Shell Dlg"), 12, kBack);
    label.SetEllipsis(true);
    // The text is written and extended before the window is first shown, and must still be seen
    // from its left end.
    label.SetMarkupText(QvString(u"a text much wider than eighty pixels<META:>"), -1);
    label.SetMarkupText(QvString(u" and more<META:>"), -1);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 5000));
    // Handles events still pending after exposure, since late ones could move the scroll bar.
    QCoreApplication::processEvents();
    EXPECT_EQ(label.Inner()->horizontalScrollBar()->value(), 0);
}

TEST(CQvRichEditWrapperFocusTest, WritingALabelLeavesTheKeyboardFocusWhereItIs) {
    QWidget window;
    auto* pEdit = new QLineEdit(&window);
    auto* pLabel = new CQvRichEditWrapper(&window);
    pLabel->setGeometry(0, 30, 200, 20);
    pLabel->Init(true, QStringLiteral("MS Shell Dlg"), 10, kBack);
    window.show();
    window.activateWindow();
    // hasFocus() is true only in the active window, so without this wait the focus checks could
    // fail for reasons unrelated to the label.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    pEdit->setFocus();
    ASSERT_TRUE(pEdit->hasFocus());
    pLabel->SetMarkupText(Text(u"Copy [3/9] Process<META:\"bold\":true>"), 0);
    pLabel->SetMarkupText(Text(u" more<META:>"), -1);
    EXPECT_TRUE(pEdit->hasFocus());
    EXPECT_EQ(Plain(*pLabel), "Copy [3/9] Process more");
}

TEST_F(CQvRichEditWrapperTest, ResizeMovesTheChild) {
    InitMultiLine();
    // The child follows with the same 1 pixel inset: 200 x 60 becomes 198 x 58.
    m_label.resize(200, 60);
    EXPECT_EQ(m_label.Inner()->geometry(), QRect(1, 1, 198, 58));
}

// Turns a notification into its name plus the id, such as "down7", so that one vector comparison
// checks kind, order and id and also catches extra calls.
class Recorder final : public IQvRichEditDelegate {
public:
    void OnLabelButtonDown(int nId) override { Log("down", nId); }
    void OnLabelButtonUp(int nId) override { Log("up", nId); }
    void OnLabelClick(int nId) override { Log("click", nId); }
    void OnLabelDblClick(int nId) override { Log("dblclick", nId); }
    std::vector<std::string> m_log;

private:
    void Log(const char* szWhat, int nId) { m_log.push_back(szWhat + std::to_string(nId)); }
};

TEST_F(CQvRichEditWrapperTest, MouseNotificationsFollowTheMouseFlag) {
    m_label.Init(false, QStringLiteral("MS Shell Dlg"), 12, kBack);
    m_label.SetMarkupText(Text(u"clickable<META:>"), 0);
    QWidget* pText = m_label.Inner()->viewport();
    CQvRichEditWrapper* pLabel = &m_label;
    // With the fixture's width of 300 this is x = 299, just right of the child, so it belongs to
    // the label itself. Adding 5 gives 304, which is outside the label.
    const QPoint margin(m_label.width() - 1, 0);
    using qvtest::DoubleClick;
    using qvtest::Enter;
    using qvtest::Move;
    using qvtest::Press;
    using qvtest::Release;

    struct Case {
        const char* szName;
        std::function<void()> act;
        std::vector<std::string> expected;
    };
    // The expected logs follow a flag: a press or a movement sets it, while leaving, entering the
    // child from the margin or releasing outside clears it. Up and click come only from a release
    // inside while it is set. So a move followed by a release logs a click without a down, and a
    // second release after one outside logs nothing.
    const Case cases[] = {
        {"press and release on the text",
         [&] {
             Press(pText, {3, 3});
             Release(pText, {3, 3});
         },
         {"down7", "up7", "click7"}},
        {"double click on the text",
         [&] {
             Press(pText, {3, 3});
             Release(pText, {3, 3});
             DoubleClick(pText, {3, 3});
             Release(pText, {3, 3});
         },
         {"down7", "up7", "click7", "dblclick7", "up7", "click7"}},
        {"press and release on the margin",
         [&] {
             Press(pLabel, margin);
             Release(pLabel, margin);
         },
         {"down7", "up7", "click7"}},
        {"double click on the margin", [&] { DoubleClick(pLabel, margin); }, {"dblclick7"}},
        {"press on the text, release on the margin",
         [&] {
             Press(pText, {3, 3});
             // Qt delivers a release to the widget that took the press, so the margin point is
             // translated into the viewport's coordinates.
             Release(pText, pText->mapFrom(pLabel, margin));
         },
         {"down7", "up7", "click7"}},
        {"press on the text, drag off, release outside the label",
         [&] {
             Press(pText, {3, 3});
             Move(pText, {3, 200}, Qt::LeftButton);
             Release(pText, {3, 200});
         },
         {"down7"}},
        {"press on the margin, release outside the label",
         [&] {
             Press(pLabel, margin);
             Release(pLabel, margin + QPoint(5, 0));
         },
         {"down7"}},
        {"a release outside ends the press",
         [&] {
             Press(pText, {3, 3});
             Release(pText, {-20, 3});
             Release(pText, {3, 3});
         },
         {"down7"}},
        {"movement over the margin makes a release a click",
         [&] {
             Move(pLabel, margin);
             Release(pLabel, margin);
         },
         {"up7", "click7"}},
        {"leaving clears the flag",
         [&] {
             Move(pLabel, margin);
             qvtest::Leave(pLabel);
             Release(pLabel, margin);
         },
         {}},
        {"entering the text leaves the margin",
         [&] {
             Move(pLabel, margin);
             Enter(m_label.Inner(), {3, 3});
             Release(pText, {3, 3});
         },
         {}},
        {"right button is the text's own",
         [&] {
             qvtest::SendMouse(pText, QEvent::MouseButtonPress, {3, 3}, Qt::RightButton);
             qvtest::SendMouse(pText, QEvent::MouseButtonRelease, {3, 3}, Qt::RightButton);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        Recorder recorder;
        m_label.SetDelegate(&recorder, 7);
        // The cases share one label, so a flag left set by the previous case is cleared before
        // acting.
        qvtest::Leave(pLabel);
        c.act();
        EXPECT_THAT(recorder.m_log, ElementsAreArray(c.expected));
        // The recorder ends with this iteration, so it is detached before the label could call it
        // again.
        m_label.SetDelegate(nullptr, -1);
    }
}

TEST_F(CQvRichEditWrapperTest, WithoutDelegateTheTextHandlesThePress) {
    m_label.Init(false, QStringLiteral("MS Shell Dlg"), 12, kBack);
    m_label.SetMarkupText(Text(u"selectable<META:>"), 0);
    QWidget* pText = m_label.Inner()->viewport();
    // With no delegate set, the drag reaches the text control's own handling, and moving from x =
    // 1 to x = 60 selects characters.
    qvtest::Press(pText, {1, 3});
    qvtest::Move(pText, {60, 3}, Qt::LeftButton);
    qvtest::Release(pText, {60, 3});
    EXPECT_TRUE(m_label.Inner()->textCursor().hasSelection());
}

}  // namespace
