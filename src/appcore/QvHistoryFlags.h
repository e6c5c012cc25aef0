// The three flags that decide whether a finished search asks to be stored, and which question.
#pragma once

enum class QvHistoryQuestion { None, SaveNew, SaveChanged };

class QvHistoryFlags final {
public:
    static constexpr const char16_t* kAskSaveNew = u"Do you want to save your search in history?";
    static constexpr const char16_t* kAskSaveChanged =
        u"Search history has changed. Do you want to save?";

    // "New Search" pressed.
    void OnNewSearch() {
        m_bNewSearch = true;
        m_bHistoryLoaded = false;
    }
    // A stored search was loaded into the dialog; the changed flag is left as it was.
    void OnEntryLoaded() {
        m_bHistoryLoaded = true;
        m_bNewSearch = false;
    }
    // A filter row added or deleted, a folder chosen, "Include SubPath" clicked.
    void OnSearchEdited() {
        if (m_bHistoryLoaded)
            m_bHistoryChanged = true;
    }

    // The question a finished run asks, if any.
    QvHistoryQuestion QuestionAfterRun() const {
        if (m_bNewSearch)
            return QvHistoryQuestion::SaveNew;
        if (m_bHistoryLoaded && m_bHistoryChanged)
            return QvHistoryQuestion::SaveChanged;
        return QvHistoryQuestion::None;
    }
    static const char16_t* QuestionText(QvHistoryQuestion eQuestion) {
        switch (eQuestion) {
            case QvHistoryQuestion::SaveNew:
                return kAskSaveNew;
            case QvHistoryQuestion::SaveChanged:
                return kAskSaveChanged;
            case QvHistoryQuestion::None:
                break;
        }
        return nullptr;
    }
    // Yes clears the flag that asked; No leaves every flag as it is.
    void OnAnswer(QvHistoryQuestion eQuestion, bool bYes) {
        if (!bYes)
            return;
        if (eQuestion == QvHistoryQuestion::SaveNew)
            m_bNewSearch = false;
        if (eQuestion == QvHistoryQuestion::SaveChanged)
            m_bHistoryChanged = false;
    }

    bool IsNewSearch() const { return m_bNewSearch; }
    bool IsHistoryLoaded() const { return m_bHistoryLoaded; }
    bool IsHistoryChanged() const { return m_bHistoryChanged; }

private:
    bool m_bNewSearch = false;
    bool m_bHistoryLoaded = false;
    bool m_bHistoryChanged = false;
};
