// The destination dialog of copy and move: a folder field with a browse action and the
// "Make UniqueName" choice.
#pragma once

#include <QDialog>
#include <QString>

#include "resultwnd/QvDialogTemplate.h"

class QCheckBox;
class QLineEdit;

class CDlgDestSelect final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDlgDestSelect)

public:
    explicit CDlgDestSelect(QWidget* pParent);

    // Set before exec(); the title replaces the template's caption when the dialog opens.
    // The two values are taken back from the controls on Ok.
    QString m_strTitle;
    QString m_strDestPath;
    bool m_bUniqueName = false;

    QLineEdit* DestPathEdit() const;
    QCheckBox* UniqueNameBox() const;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void OnInitDialog();
    // bSave: from the controls into the members; otherwise the other way.
    void DoDataExchange(bool bSave);
    void OnBrowse();
    void OnUniqueNameClicked();

    QvDialogItems m_items;
    bool m_bInitialised = false;
};
