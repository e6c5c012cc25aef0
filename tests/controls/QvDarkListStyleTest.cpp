/*
 * Tests the dark list look in the model, the style function and the painted view. CountingModel
 * computes cell text from the index, so a million rows cost no storage, and it leaves the colours
 * to its base class. The view tests apply the style before setting a model and wait for exposure
 * before they measure or sample pixels. The last test covers the editing calls of
 * QvDarkStringListModel without a view.
 */
#include "controls/QvDarkListStyle.h"

#include <gtest/gtest.h>

#include <QBrush>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include "controls/QvDarkListModel.h"
#include "controls/QvDarkStringListModel.h"
#include "controls/QvUiTestEvents.h"

namespace {

// A list as long as a big search result, computed per cell instead of stored.
class CountingModel final : public QvDarkListModel {
public:
    explicit CountingModel(int nRows) : m_nRows(nRows) {}
    // The span only points at the columns, so the array is static and outlives the call.
    std::span<const QvDarkListColumn> Columns() const override {
        static const QvDarkListColumn kColumns[] = {{QStringLiteral("A")}, {QStringLiteral("B")}};
        return kColumns;
    }

protected:
    int RowCount() const override { return m_nRows; }
    QVariant CellData(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        return QStringLiteral("row %1 col %2").arg(index.row()).arg(index.column());
    }

private:
    int m_nRows;
};

TEST(QvDarkListStyleTest, RowColoursAlternateFromThePlainBackground) {
    CountingModel model(4);
    const QRgb expected[] = {qRgb(43, 43, 43), qRgb(63, 63, 63), qRgb(43, 43, 43),
                             qRgb(63, 63, 63)};
    for (int nRow = 0; nRow < 4; ++nRow) {
        SCOPED_TRACE(nRow);
        for (int nColumn = 0; nColumn < 2; ++nColumn) {
            const QModelIndex index = model.index(nRow, nColumn);
            EXPECT_EQ(index.data(Qt::BackgroundRole).value<QBrush>().color().rgb(), expected[nRow]);
            EXPECT_EQ(index.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(81, 156, 214));
        }
        EXPECT_EQ(qv::ui::DarkListRowBack(nRow), expected[nRow]);
    }
    // Row 9 is outside the 4 rows, so index() gives an invalid index, and that has no data.
    EXPECT_FALSE(model.index(9, 0).data(Qt::BackgroundRole).isValid());
}

TEST(QvDarkListStyleTest, StyledViewPaintsTheRowsAndSelectsWholeRows) {
    QvDarkStringListModel model(QStringLiteral("Items"));
    model.SetTexts({"a", "b", "c"});
    QTableView view;
    qv::ui::ApplyDarkListStyle(&view);
    view.setModel(&model);
    view.resize(200, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 5000));
    EXPECT_EQ(view.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(view.selectionMode(), QAbstractItemView::SingleSelection);

    const QImage image = qvtest::Render(view.viewport());
    // Row 0 may carry the focus frame of the current cell; row 2 is the next even row.
    const QRect row2 = view.visualRect(model.index(2, 0));
    const QRect row1 = view.visualRect(model.index(1, 0));
    EXPECT_EQ(image.pixelColor(row2.right() - 1, row2.center().y()), QColor(43, 43, 43));
    EXPECT_EQ(image.pixelColor(row1.right() - 1, row1.center().y()), QColor(63, 63, 63));
    EXPECT_EQ(image.pixelColor(5, image.height() - 3), QColor(43, 43, 43));
}

TEST(QvDarkListStyleTest, AMillionRowsScrollWithoutPerRowLayout) {
    CountingModel model(1'000'000);
    QTableView view;
    qv::ui::ApplyDarkListStyle(&view);
    view.setModel(&model);
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 5000));
    // A fixed height lets the header place a row without asking for its contents, which matters at
    // this row count.
    EXPECT_EQ(view.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    view.scrollToBottom();
    QCoreApplication::processEvents();
    const int nLastShown = view.rowAt(view.viewport()->height() - 1);
    EXPECT_EQ(nLastShown, 999'999);
    // The last row must end flush with the viewport: with rows of 20 pixels in a viewport of 170
    // it would start at 150.
    EXPECT_EQ(view.rowViewportPosition(999'999),
              view.viewport()->height() - view.verticalHeader()->defaultSectionSize());
}

TEST(QvDarkStringListModelTest, EditsStayInsideTheList) {
    QvDarkStringListModel model(QStringLiteral("Items"));
    model.SetTexts({"a", "b"});
    // Positions beyond either end are clamped: 99 appends and -5 inserts at the front.
    model.InsertText(99, "end");
    model.InsertText(-5, "start");
    EXPECT_EQ(model.Texts(), QStringList({"start", "a", "b", "end"}));
    // Four rows have indexes 0 to 3, so 4 is the first one refused, and a refusal leaves the list
    // as it was.
    EXPECT_FALSE(model.RemoveRow(4));
    EXPECT_FALSE(model.SwapRows(0, 4));
    // Swapping the ends gives end, a, b, start; removing row 1 leaves end, b, start; the edit then
    // replaces end.
    EXPECT_TRUE(model.SwapRows(0, 3));
    EXPECT_TRUE(model.RemoveRow(1));
    EXPECT_TRUE(model.setData(model.index(0, 0), "edited", Qt::EditRole));
    EXPECT_EQ(model.Texts(), QStringList({"edited", "b", "start"}));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Items");
    EXPECT_TRUE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
}

}  // namespace
