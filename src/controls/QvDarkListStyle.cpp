/*
 * Builds the list font and gives a table view the shared dark palette, row selection and row
 * height. Set the view's font before styling it, because the row height is measured once from that
 * font.
 */
#include "controls/QvDarkListStyle.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPalette>
#include <QTableView>

namespace qv::ui {

QFont DarkListFont(const QString& strFace, int nPixelHeight) {
    QFont font(strFace);
    // Qt rejects pixel sizes of zero or less, so those fall back to 12.
    font.setPixelSize(nPixelHeight > 0 ? nPixelHeight : 12);
    return font;
}

void ApplyDarkListStyle(QTableView* pView) {
    if (pView == nullptr)
        return;
    QPalette palette = pView->palette();
    // All three groups are set so that the list keeps its colours when its window is inactive or
    // the view is disabled.
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, QColor(kDarkListBack));
        palette.setColor(group, QPalette::AlternateBase, QColor(kDarkListOddBack));
        palette.setColor(group, QPalette::Window, QColor(kDarkListBack));
        palette.setColor(group, QPalette::Text, QColor(kDarkListText));
    }
    pView->setPalette(palette);
    pView->setAlternatingRowColors(true);
    pView->setSelectionBehavior(QAbstractItemView::SelectRows);
    pView->setSelectionMode(QAbstractItemView::SingleSelection);
    pView->setShowGrid(false);
    pView->setWordWrap(false);
    pView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QHeaderView* pRows = pView->verticalHeader();
    pRows->hide();
    pRows->setSectionResizeMode(QHeaderView::Fixed);
    // A font 15 pixels high gives rows of 19.
    pRows->setDefaultSectionSize(QFontMetrics(pView->font()).height() + 4);
    pView->horizontalHeader()->setHighlightSections(false);
}

}  // namespace qv::ui
