// The Qt host for window tests, with a folder chooser answered from a script.
#pragma once

#include <deque>
#include <vector>

#include "controls/QvQtUiHost.h"

namespace qvtest {

class QvScriptedUiHost final : public qv::ui::QvQtUiHost {
public:
    struct Asked {
        QvOwnerWindow* pOwner = nullptr;
        QvString strTitle;
        QvString strInitial;
    };

    // The next chooser returns this folder; an empty one means the user cancelled.
    void Script(const QvString& strFolder) { m_answers.push_back(strFolder); }
    const std::vector<Asked>& AskedChoosers() const { return m_asked; }

    bool ChooseFolder(QvOwnerWindow* pOwner, const QvString& strTitle, const QvString& strInitial,
                      QvString& strChosen) override {
        m_asked.push_back({pOwner, strTitle, strInitial});
        strChosen.Empty();
        if (m_answers.empty())
            return false;
        strChosen = m_answers.front();
        m_answers.pop_front();
        return !strChosen.IsEmpty();
    }

private:
    std::deque<QvString> m_answers;
    std::vector<Asked> m_asked;
};

}  // namespace qvtest
