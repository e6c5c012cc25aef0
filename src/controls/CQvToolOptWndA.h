// The option list popup: a borderless list of short texts edited in place, sent back on close.
#pragma once

#include <json/value.h>

#include <QFont>
#include <QWidget>
#include <string>

#include "controls/IQvButtonDelegate.h"
#include "foundation/QvArray.h"

class CQvButton;
class IQvPopupWndDelegate;
class QTableView;
class QvDarkStringListModel;
class QvOptionItemDelegate;

class CQvToolOptWndA final : public QWidget, public IQvButtonDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CQvToolOptWndA)

public:
    static constexpr int kListId = 5000;
    static constexpr int kAddId = 6000;
    static constexpr int kDeleteId = 6001;
    static constexpr int kUpId = 6002;
    static constexpr int kDownId = 6003;

    // Allocated with new by the owner; the popup deletes itself once its window is gone, so
    // the owner keeps at most a QPointer to it. Its list, model and buttons go with it.
    CQvToolOptWndA();

    // Shows the popup owned by pParent at the screen point (x, y), pushed left and up onto the
    // screen. param: "width", "height", "retid", "listopt"."items". False, with the popup
    // deleting itself and never sending a result, when param is not an object with positive
    // integer "width" and "height".
    bool CreateSubWnd(QWidget* pParent, const Json::Value& param, int nUnused, int x, int y);

    // Receives the result on the first close; not owned.
    IQvPopupWndDelegate* m_pDelegate = nullptr;

    QTableView* ItemList() const { return m_listItems; }
    CQvButton* Button(int nIndex) const;
    int ButtonCount() const { return m_arrButtons.GetCount(); }
    QStringList ItemTexts() const;
    // The result document as it would be sent now.
    std::string BuildResult() const;

    void OnButtonDown(int) override {}
    void OnButtonUp(int) override {}
    void OnButtonClick(int nId) override;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void BuildChildren(int nWidth, int nHeight);
    void BuildButtons(int nHeight);
    void PostClose();
    int SelectedRow() const;
    void SelectRow(int nRow);
    void MoveSelected(int nStep);

    Json::Value m_jsonParam;
    QString m_strFaceName = QStringLiteral("MS Shell Dlg");
    int m_nFontHeight = 12;
    QFont m_listFont;
    // Children, made by CreateSubWnd; null before.
    QvDarkStringListModel* m_pModel = nullptr;
    QvOptionItemDelegate* m_pItemDelegate = nullptr;
    QTableView* m_listItems = nullptr;
    QvArray<CQvButton*> m_arrButtons;
    bool m_bClosed = false;
};
