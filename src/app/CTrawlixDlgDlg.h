// The main dialog: filters, folder, search run, stored searches, links and status lines.
#pragma once

#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "app/QvWindowCallGate.h"
#include "app/TrawlixDlgControls.h"
#include "appcore/QvHeldClose.h"
#include "appcore/QvHistoryFlags.h"
#include "appcore/QvSearchCriteria.h"
#include "controls/IQvMessageBoxService.h"
#include "foundation/QvEvent.h"
#include "foundation/QvStringArray.h"
#include "jsonstore/CQvJSONFileMng.h"
#include "result/IQvResultSubWndDelegate.h"
#include "search/IQvFileMngEventDelegate.h"
#include "update/IQvUpdateChainDelegate.h"

class CQvResultSubWnd;
class QvFilterListModel;
class QvUpdateChain;

class CTrawlixDlgDlg final : public QDialog,
                             public IQvFileMngEventDelegate,
                             public IQvResultSubWndDelegate,
                             public IQvUpdateChainDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTrawlixDlgDlg)

public:
    // The settings file the dialog loads when it opens and saves when it closes.
    static constexpr const char16_t* kEnvFileName = u"env.json";

    // Builds the controls and runs the initialisation: "env.json", position, status lines,
    // images, filter list, stored searches and the update servers.
    explicit CTrawlixDlgDlg(QWidget* pParent = nullptr);
    ~CTrawlixDlgDlg() override;

    void onFindCount(int nFile, int nDirectory) override;
    void onFindReserved1(int, int, int) override {}
    void onFindReserved2(int, int, int) override {}
    void onFindReserved3(int, int, int) override {}
    void onFindReserved4(int, int, int) override {}

    void onNotifyEvent(const char16_t* szEventName, const char16_t* szParam1,
                       const char16_t* szParam2) override;
    void onEnableMainWindow(bool bEnable) override;
    void onNotifyResult(const char16_t* szText) override;
    void onNotifyRowProgress(const char16_t* szText) override;

    // The update chain's questions and messages wait for the user on the dialog's thread; the
    // progress bar and the close are posted. Nothing reaches the dialog once it closes.
    bool onAskYesNo(const QvString& strText, const QvString& strCaption) override;
    void onShowMessage(const QvString& strText, const QvString& strCaption,
                       QvUpdateMessage eKind) override;
    void onDownloadStarted() override;
    void onDownloadProgress(int nPercent) override;
    void onCloseApplication() override;
    void onLog(const QvString&) override {}

    // Sets 1002 to 1006, 1008, 1009, 1015 and the search's own check boxes, and always disables
    // "Result".
    void EnableSearchControls(bool bEnable);
    // Fills the stored-search list from the document and selects its placeholder.
    void LoadHistoryList();

    // A close from outside (a termination signal, the update): the close sequence now, or
    // as soon as the walk (stopped first), the operation or the modal box has ended.
    void RequestClose();
    // The first half of the close sequence, for the session manager: the position and the
    // history reach "env.json". False when the file could not be written; with bMayAsk the
    // user is told so and may try again, as often as wanted, or give up.
    bool SaveSettings(bool bMayAsk);

    // What tests and the benchmark look at.
    const qv::app::TrawlixDlgControls& Controls() const { return m_c; }
    QWidget* ControlsContainer() const { return m_pControls; }
    const QvStringArray& FileResults() const { return arrFileResult; }
    const QvStringArray& DirResults() const { return arrDirResult; }
    const QvHistoryFlags& HistoryFlags() const { return m_historyFlags; }
    CQvJSONFileMng& Env() { return m_jsonEnv; }
    bool IsSearching() const { return m_bSearching; }
    bool IsCloseHeld() const { return m_heldClose.IsCloseHeld(); }
    // Null until "Result" is first pressed.
    CQvResultSubWnd* ResultWindow() const { return m_pResultWnd; }
    // True when no reply of a version check is still to come.
    bool IsUpdateIdle() const;

public slots:
    void OnSearchStart();
    void OnHistorySelect(int nIndex);
    void OnNewSearch();
    void OnAddFilter();
    void OnDelFilter();
    void OnBrowseFolder();
    void OnIncludeSubClicked();
    void OnManualLink();
    void OnBlogLink();
    void OnDonate();
    // Shows, hides or creates the result window (1017).
    void OnResultButton();
    // Opens the history manager (1029).
    void OnHistoryManager();
    // Asks the application server for the latest version (1012).
    void OnCheckLastVersion();

protected:
    // Escape and the close box arrive here; Enter reaches the invisible OK, which does nothing.
    void reject() override;
    void accept() override {}
    void moveEvent(QMoveEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void ConnectControls();
    void OnInitDialog();
    void RestoreWindowPosition();
    void SetUpStatusLines();
    void LoadButtonImages();
    void SetUpFilterList();
    void RegisterUpdateSessions();
    // No call of the update chain reaches the dialog from here on.
    void DetachUpdateChain();
    // Detaches, then lets replies still on their way finish before the chain goes.
    void ReleaseUpdateChain();
    void CloseSequence();
    // The outer frame in screen coordinates, as "applastpos" keeps it.
    QRect WindowRect() const;
    void StoreWindowRect();

    void SetStatus(int nId, const QvString& strText, bool bBold, const char16_t* szColor);
    void ShowFindCount();
    void AskToStoreSearch(const QvString& strPath, bool bIncludeSub,
                          const QvSearchCriteria& criteria);
    void SaveHistoryEntry(const QvString& strPath, bool bIncludeSub,
                          const QvSearchCriteria& criteria);
    void AppendFilterRow(const QvString& strText, int nType);
    // The check boxes Match Case, Stay on This File System and Follow Links, as options.
    void ReadSearchChoices(qv::QvSearchOptions& options) const;
    void ShowSearchChoices(const qv::QvSearchOptions& options);
    void OpenPage(const char* szSettingKey);

    // A modal box over the dialog; a close meanwhile waits for the answer.
    QvMsgAnswer ShowBox(const QString& strText, QvMsgButtons eButtons);
    QvMsgAnswer ShowBox(const QString& strText, const QString& strCaption, QvMsgButtons eButtons,
                        QvMsgIcon eIcon);
    void BeginBusy() { m_heldClose.BeginBusy(); }
    void EndBusy();
    // A modal window the dialog did not open itself (a question or dialog of the result
    // window) holds a close until it hides or goes.
    void WatchForeignModal();
    void EndModalWatch();

    // The result window docks below the frame, takes part in a run and shows its results.
    void DockResultWindow(const QRect& frame);
    void BeginResultWindowBusy();
    void UpdateResultWindow();
    // The focus goes back to the dialog once the result window shows.
    void ReturnFocus();
    // Writes the latest texts of the result window's events, if not shown yet: now, or once a
    // frame has passed since the last were shown.
    void ShowNotifyTexts();
    void ShowNotifyTextsOnFrame();

    CQvJSONFileMng m_jsonEnv;
    bool m_bSearching = false;
    QvHistoryFlags m_historyFlags;
    QvStringArray arrFileResult;
    QvStringArray arrDirResult;
    QFont m_listFont;
    QString m_strFaceName = QStringLiteral("MS Shell Dlg");
    QIcon m_hIcon;

    QWidget* m_pControls = nullptr;
    qv::app::TrawlixDlgControls m_c;
    QvFilterListModel* m_pFilterModel = nullptr;

    QvHeldClose m_heldClose;
    bool m_bClosing = false;
    QvEvent m_stopSignal;
    // The latest running counts, shown once per frame while the walk pumps events.
    int m_nCountFile = 0;
    int m_nCountDirectory = 0;
    bool m_bCountPosted = false;

    CQvResultSubWnd* m_pResultWnd = nullptr;
    // The latest texts of the result window's events: an operation sends one per row, the
    // status lines show them at most once per display frame.
    std::u16string m_strNotify1;
    std::u16string m_strNotify2;
    bool m_bNotify1Due = false;
    bool m_bNotify2Due = false;
    bool m_bNotifyPosted = false;
    std::int64_t m_nNotifyShownAt = 0;
    QObject* m_pWatchedModal = nullptr;

    // Null when the update settings could not be read; the reason is then kept.
    std::unique_ptr<QvUpdateChain> m_pUpdateChain;
    QString m_strUpdateSettingsError;
    QvWindowCallGate m_updateCalls{this};
};
