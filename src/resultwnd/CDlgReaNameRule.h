// The rename rule dialog: rules for files or folders added to a list, turned into the rule
// document on OK.
#pragma once

#include <json/value.h>

#include <QDialog>
#include <QFont>

#include "resultwnd/QvDialogTemplate.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QvRenameRuleModel;

class CDlgReaNameRule final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDlgReaNameRule)

public:
    explicit CDlgReaNameRule(QWidget* pParent);

    // Built when OK is pressed: {"file":{...},"folder":{...}}.
    Json::Value m_jsonRule;
    QTableView* m_listRule = nullptr;

    QComboBox* TypeCombo() const;
    QComboBox* KindCombo() const;
    QLabel* FindLabel() const;
    QLineEdit* FindEdit() const;
    QLabel* ReplaceLabel() const;
    QLineEdit* ReplaceEdit() const;

public slots:
    void accept() override;

    // The handlers of the controls, as a click or a choice calls them.
    void OnTypeChanged();
    void OnKindChanged();
    void OnAddRule();
    void OnDeleteRule();

protected:
    // Enter in the find and replacement fields adds the rule, rather than starting a rename.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void OnInitDialog();
    // The find label and the replacement controls follow the chosen kind.
    void ShowKind(int nRule);
    // True when a Pre Add or Post Add row was found, changed or not: no row is added then.
    bool ChangeExistingAddRow(int nRule, const QString& strAdd);
    int FirstSelectedRow() const;

    QvDialogItems m_items;
    QvRenameRuleModel* m_pModel = nullptr;
    QString m_strFaceName = QStringLiteral("MS Shell Dlg");
    QFont m_listFont;
};
