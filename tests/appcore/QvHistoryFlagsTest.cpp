/*
 * Plays strings of user steps against the flags that decide whether a finished search run asks to
 * be saved in the history. Play feeds the steps in order, collects one letter for each run and
 * leaves the flags in their final state, which the table test compares next. A new search takes
 * precedence over a changed entry, and the change mark outlives both a new search and a load.
 */
#include "appcore/QvHistoryFlags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Steps: N New Search, L load an entry, E edit the search (filter, folder, "Include SubPath"),
// Y a run answered Yes, O a run answered No. Each run records the question it asked:
// '-' none, 'n' the new-search question, 'c' the changed question.
std::string Play(const std::string& steps, QvHistoryFlags& flags) {
    std::string asked;
    for (const char step : steps) {
        switch (step) {
            case 'N':
                flags.OnNewSearch();
                break;
            case 'L':
                flags.OnEntryLoaded();
                break;
            case 'E':
                flags.OnSearchEdited();
                break;
            case 'Y':
            case 'O': {
                // The question is taken before the answer is passed on, as a Yes clears the flag
                // it came from.
                const QvHistoryQuestion eQuestion = flags.QuestionAfterRun();
                asked += eQuestion == QvHistoryQuestion::SaveNew       ? 'n'
                         : eQuestion == QvHistoryQuestion::SaveChanged ? 'c'
                                                                       : '-';
                flags.OnAnswer(eQuestion, step == 'Y');
                break;
            }
            default:
                ADD_FAILURE() << "unknown step " << step;
        }
    }
    return asked;
}

TEST(QvHistoryFlagsTest, TheQuestionsFollowTheFlagTable) {
    struct Case {
        const char* what;
        const char* steps;
        const char* asked;
        bool bNew;
        bool bLoaded;
        bool bChanged;
    };
    // The last row traced: L marks an entry loaded, E marks it changed, N starts a new search and
    // ends the loaded state. Y answers 'n' and clears the new mark alone, so after the second L
    // the old change is still there and O asks 'c'.
    const Case cases[] = {
        {"nothing pressed yet", "O", "-", false, false, false},
        {"new search asks until Yes", "NOOY", "nnn", false, false, false},
        {"after Yes the same filters ask nothing", "NYO", "n-", false, false, false},
        {"edits of a new search do not count as changes", "NEEY", "n", false, false, false},
        {"a loaded entry run unchanged asks nothing", "LO", "-", false, true, false},
        {"a changed loaded entry asks", "LEO", "c", false, true, true},
        {"Yes to the change clears it", "LEYO", "c-", false, true, false},
        {"No keeps the change for the next entry", "LEOLO", "cc", false, true, true},
        {"loading ends a new search", "NLO", "-", false, true, false},
        {"a new search after a change asks the new question", "LENO", "n", true, false, true},
        {"edits after a new search over a change keep asking new", "LENEY", "n", false, false,
         true},
        {"a load after that brings the old change back", "LENYLO", "nc", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QvHistoryFlags flags;
        // Has to come first: Play moves the flags that the next lines read.
        EXPECT_EQ(Play(c.steps, flags), c.asked);
        EXPECT_EQ(flags.IsNewSearch(), c.bNew);
        EXPECT_EQ(flags.IsHistoryLoaded(), c.bLoaded);
        EXPECT_EQ(flags.IsHistoryChanged(), c.bChanged);
    }
}

TEST(QvHistoryFlagsTest, TheQuestionsHaveTheirTexts) {
    EXPECT_EQ(std::u16string(QvHistoryFlags::QuestionText(QvHistoryQuestion::SaveNew)),
              u"Do you want to save your search in history?");
    EXPECT_EQ(std::u16string(QvHistoryFlags::QuestionText(QvHistoryQuestion::SaveChanged)),
              u"Search history has changed. Do you want to save?");
    // None has no text but a null pointer, so it is compared as it is; building a string from it
    // would be undefined.
    EXPECT_EQ(QvHistoryFlags::QuestionText(QvHistoryQuestion::None), nullptr);
}

}  // namespace
