// The result window: a pop-up below the main dialog listing the files and folders found,
// with the six operations on them (copy, move, delete, rename, spreadsheet, text file).
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>

#include "foundation/QvEvent.h"
#include "result/IQvDispatch.h"
#include "result/IQvResultSubWndDelegate.h"
#include "result/QvResultListDocument.h"
#include "result/QvResultRowList.h"
#include "result/QvResultRun.h"

class CCaption;
class QPushButton;
class QTableView;
class QvResultListModel;

class CQvResultSubWnd final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CQvResultSubWnd)

public:
    // An owned pop-up without caption; its children come with CreateSubWnd.
    explicit CQvResultSubWnd(QWidget* pOwner);
    ~CQvResultSubWnd() override;

    // szJson is the creation form of the result list document ("width", "height" and the two
    // lists). Places the window at the screen point (x, y), pushed left and up onto the
    // screen, builds the children, fills the list and shows it. A text that does not parse
    // logs "CreateSubWnd Json Read Failed" and gives false, the window hidden and childless.
    bool CreateSubWnd(QWidget* pParent, const char* szJson, int nUnused, int x, int y);
    // The update form: the two lists replace the stored ones and the list is refilled (after
    // the operation, when one is running). A text that does not parse logs "Update Json Read
    // Failed" and keeps the rows.
    void UpdateSubWnd(const char* szJson);
    // Deletes every row and builds them again from the stored document; while an operation
    // runs, once it has ended.
    void FillResultList();

    // Not owned; receives the progress and completion events.
    void SetDelegate(IQvResultSubWndDelegate* pDelegate) { m_pDelegate = pDelegate; }
    // The wait cursor, and the six operation buttons disabled, while the owner refreshes the
    // results or an operation runs.
    void SetBusy(bool bBusy);
    bool IsBusy() const { return m_bBusy; }
    // True from the first to the last step of an operation's frame; the owner must not
    // destroy the window or start a search meanwhile.
    bool IsOperationRunning() const { return m_bOperationRunning; }

    // The six operations, as their buttons start them.
    void OnCopy();
    void OnMove();
    void OnDelete();
    void OnRename();
    void OnSaveExcel();
    void OnSaveTxt();

    QTableView* ResultList() const { return m_pList; }
    CCaption* TopCaption() const { return m_pTopCaption; }
    CCaption* OperationCaption() const { return m_pOperationCaption; }
    // Button 5003 to 5008, or null.
    QPushButton* OperationButton(int nId) const;
    // The rows as the operations read them.
    const IQvResultRowSource& Rows() const;
    const QvResultListDocument& Document() const { return m_jsonDoc; }
    // The destination of the last copy or move of this run; the next dialog starts there.
    const QString& LastDestination() const { return m_strLastDest; }
    // The spreadsheet behind "Save Excel"; the .xlsx writer unless replaced (tests).
    void SetAutomationHost(std::unique_ptr<IQvAutomationHost> pHost);

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QSize ClientSize() const;
    QRect ToWindow(const QRect& clientRect) const;
    void BuildChildren();
    void BuildList();
    void BuildButtons();
    void LayoutChildren();
    void OnButton(int nId);
    void OpenRow(int nRow);

    // The calling frame of every operation: busy, wait cursor and the owner's controls off
    // first, all back on last. Escape stops a stoppable one after the row in hand.
    void BeginFrame(bool bStoppable);
    void EndFrame();
    // work returns the QvResultRunEnd of an operation that Escape may stop: its completion
    // text, or szStopped when the stop came before every row was done.
    template <typename Work>
    void RunInFrame(const char16_t* szCompletion, const char16_t* szStopped, Work&& work);
    QvResultRun MakeRun();
    void RunCopyOrMove(bool bMove);
    // The outcome column shows once an operation has run on the rows.
    void ShowOutcomes();

    void UpdateButtons();
    void ApplyCursor();

    QvResultListDocument m_jsonDoc;
    IQvResultSubWndDelegate* m_pDelegate = nullptr;
    bool m_bBusy = false;
    bool m_bOperationRunning = false;
    bool m_bStoppable = false;
    bool m_bRefillPending = false;
    QvEvent m_stop;
    QString m_strFaceName = QStringLiteral("MS Shell Dlg");
    QFont m_listFont;
    QTableView* m_pList = nullptr;
    QvResultListModel* m_pModel = nullptr;
    CCaption* m_pTopCaption = nullptr;
    CCaption* m_pOperationCaption = nullptr;
    std::array<QPushButton*, 6> m_buttons{};
    QString m_strLastDest;
    std::unique_ptr<IQvAutomationHost> m_pAutomation;
    QvResultRowList m_noRows;
};
