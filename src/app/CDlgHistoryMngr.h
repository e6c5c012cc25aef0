// The history manager: a modal dialog that renames, edits and deletes the stored searches.
#pragma once

#include <json/value.h>

#include <QDialog>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <array>
#include <optional>
#include <string_view>

#include "controls/CQvToolOptWndA.h"
#include "controls/IQvPopupWndDelegate.h"
#include "controls/IQvRichEditDelegate.h"

class CQvRichEditWrapper;
class QAction;
class QCheckBox;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;
class QvDarkStringListModel;

namespace qv::app::history_mngr {
struct Ctrl;
}

class CDlgHistoryMngr final : public QDialog,
                              public IQvRichEditDelegate,
                              public IQvPopupWndDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDlgHistoryMngr)

public:
    static constexpr const char16_t* kNameNeeded = u"Every stored search needs a name.";

    // The main dialog's button: for the "historysearch" value (null when there is none) it
    // shows "There is no saved search history." when there are no entries, or runs the
    // dialog over pOwner. The edited array after OK; nothing after Cancel, Escape or the
    // close box, or when the dialog did not open.
    static std::optional<Json::Value> EditHistory(QWidget* pOwner, const Json::Value* pHistory);

    // strHistoryJson: the "historysearch" array as JSON text; text that is not an array gives
    // an empty working copy.
    explicit CDlgHistoryMngr(std::string_view strHistoryJson, QWidget* pParent = nullptr);

    // The working copy; all edits land here at once, so after OK it is the edited array.
    const Json::Value& History() const { return m_jsonHistory; }
    // The entry shown in the detail fields; -1 when there is none.
    int CurrentIndex() const { return m_nCurIndex; }

    // The control of that id in the dialog template; null for an unknown id.
    QWidget* Control(int nId) const { return m_controls.value(nId, nullptr); }
    CQvRichEditWrapper* FilterLabel(int nId) const;
    // The option list pop-up while one is open.
    CQvToolOptWndA* Popup() const { return m_pPopup.data(); }

    void OnLabelButtonDown(int) override {}
    void OnLabelButtonUp(int) override {}
    void OnLabelClick(int nId) override;
    void OnLabelDblClick(int) override {}
    void onPopupResult(const char* szJson) override;

public slots:
    // An open pop-up is closed first, so that its edits are in the array handed back.
    void done(int nResult) override;
    // OK: refused with a message, the dialog staying open on that entry, while an entry has
    // no name.
    void accept() override;

private:
    void BuildControls();
    QWidget* CreateControl(const qv::app::history_mngr::Ctrl& ctrl);
    void SetUpLabels();
    void SetUpDeleteButton();
    void SetUpPathField();
    void SetUpList();
    void Connect();

    void FillList(int nRemove);
    void OnListSelect(const QModelIndex& current);
    void ShowEntry(int nIndex);
    void ShowNoEntry();
    void SetDetailsEnabled(bool bEnable);
    void ShowFilters(CQvRichEditWrapper* pLabel, const Json::Value& filters);
    void OnDelete();
    void OnBrowse();
    void ClosePopup();

    // The entry the detail fields write into; null when there is none to write into.
    Json::Value* CurrentEntry();
    void StoreName(const QString& strName);
    void StorePath(const QString& strPath);
    void StoreIncludeSub(bool bChecked);
    void StoreFlag(std::size_t nFlag, bool bChecked);

    Json::Value m_jsonHistory{Json::arrayValue};
    int m_nCurIndex = -1;
    QString m_strFaceName = QStringLiteral("MS Shell Dlg");
    QFont m_listFont;
    QHash<int, QWidget*> m_controls;
    QTableView* m_pList = nullptr;
    QvDarkStringListModel* m_pModel = nullptr;
    QPushButton* m_pDelete = nullptr;
    QLineEdit* m_pName = nullptr;
    QCheckBox* m_pIncludeSub = nullptr;
    QLineEdit* m_pPath = nullptr;
    QAction* m_pBrowse = nullptr;
    std::array<CQvRichEditWrapper*, 5> m_arrLabels{};
    // Match Case, Stay on This File System, Follow Links, in the order of qv::StoredFlags().
    std::array<QCheckBox*, 3> m_arrFlags{};
    QPointer<CQvToolOptWndA> m_pPopup;
    // Set while the list is rebuilt, whose selection changes are not the user's.
    bool m_bRefilling = false;
};
