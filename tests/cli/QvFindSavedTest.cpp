// The window's stored searches on the command line: --saved runs one by its name, as the window
// reads "env.json" (the user copy first), with the command line's own on top; --list-saved
// names them.
#include "cli/QvFindSaved.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/QvFindCommand.h"
#include "cli/QvFindRun.h"
#include "support/ProcessHome.h"
#include "support/TempTree.h"

namespace {

using testing::HasSubstr;

// One home folder serves every test of the process, so SetUp writes both copies of env.json anew;
// the listing test replaces the user copy and would otherwise change what a later test reads.
qvtest::TempTree& g_home = qvtest::ProcessHome();

using Outcome = qvtest::FindOutcome;
using qvtest::RunFind;

class QvFindSavedTest : public testing::Test {
protected:
    // The tree gives each filter something to refuse: Notes.TXT differs in case, b.md in
    // extension, src/b.txt lies in a subfolder and c.txt in a folder to be excluded.
    void SetUp() override {
        m_tree.AddFile("t/Notes.TXT");
        m_tree.AddFile("t/a.txt");
        m_tree.AddFile("t/src/b.txt");
        m_tree.AddFile("t/src/b.md");
        m_tree.AddFile("t/node_modules/c.txt");
        m_tree.AddFile("other/d.txt");
        // The user copy holds one search of its own; the config copy's are behind it.
        Store("config", R"({"historysearch":[{"name":"config only","path":"/nowhere"}]})");
        Store("user", R"({"historysearch":[
            {"name":"txt","path":")" +
                          T() + R"(","includesub":true,"filterfileext":["txt"],
             "filterdirname":["src"]},
            {"name":"shaped","path":")" +
                          T() + R"(","includesub":true,
             "filternamepattern":["*.txt"],"filterexcludedir":["NODE_MODULES"],
             "matchcase":false},
            {"name":"flat","path":")" +
                          T() + R"(","includesub":false,"filterfileext":["txt"]},
            {"name":"txt","path":"/second/of/that/name"},
            {"name":"no folder","filterfileext":["txt"]},
            {"path":"/no/name"},
            {"name":"caf\u00e9 \n two lines","path":")" +
                          T() + R"("}]})");
    }

    std::string T() const { return m_tree.Path("t"); }
    std::string P(const std::string& relative) const { return m_tree.Path("t/" + relative); }
    // Writes the whole env.json of one copy, "config" or "user", in place of what it held.
    static void Store(const char* szCopy, const std::string& text) {
        g_home.AddFile(std::string(szCopy) + "/env.json", text);
    }

    qvtest::TempTree m_tree;
};

// Each stored search is compared with the same search spelled out as arguments, so the expected
// order need not be written down here.
TEST_F(QvFindSavedTest, AStoredSearchRunsWithItsFolderChoiceFiltersAndOptions) {
    const Outcome txt = RunFind({"--saved", "txt"});
    EXPECT_EQ(txt.code, qv::kExitFound);
    // The reference order: the files as the walk finds them, then the folders.
    const Outcome same = RunFind({"--ext", "txt", "--folder", "src", T()});
    EXPECT_EQ(txt.out, same.out);
    // Equal outputs could both lack the folder, so its line is checked on its own.
    EXPECT_THAT(txt.out, HasSubstr(P("src") + "\n"));

    const Outcome shaped = RunFind({"--saved", "shaped", "-0"});
    EXPECT_EQ(shaped.code, qv::kExitFound);
    // The stored keys and their switches: "matchcase":false is -i, "filternamepattern" is
    // --pattern and "filterexcludedir" is --exclude-folder.
    EXPECT_EQ(
        shaped.out,
        RunFind({"-0", "-i", "--pattern", "*.txt", "--exclude-folder", "NODE_MODULES", T()}).out);
    // The string is built with a count because a "\0" literal would add nothing.
    EXPECT_THAT(shaped.out, HasSubstr(P("Notes.TXT") + std::string(1, '\0')));
    // NODE_MODULES excludes the folder node_modules, since the search ignores case.
    EXPECT_THAT(shaped.out, testing::Not(HasSubstr("c.txt")));

    // Without -i, Notes.TXT does not match "txt", and src/b.txt lies below the only folder
    // searched.
    EXPECT_EQ(RunFind({"--saved", "flat"}).out, P("a.txt") + "\n");
    EXPECT_EQ(RunFind({"--saved", "txt", "--json"}).out,
              RunFind({"--json", "--ext", "txt", "--folder", "src", T()}).out);
}

TEST_F(QvFindSavedTest, TheCommandLineAddsToAStoredSearch) {
    // A PATH searches there instead; filters come after the stored ones; switches apply on top.
    EXPECT_EQ(RunFind({"--saved", "flat", m_tree.Path("other")}).out,
              m_tree.Path("other/d.txt") + "\n");
    // "includesub":false stays in force as --no-subfolders, and "md" joins "txt" instead of
    // replacing it.
    EXPECT_EQ(RunFind({"--saved", "flat", "--ext", "md", "-i"}).out,
              RunFind({"--no-subfolders", "--ext", "txt", "--ext", "md", "-i", T()}).out);
    // The stored search goes into subfolders and lists src; the two switches take back both, which
    // leaves a.txt.
    EXPECT_EQ(RunFind({"--saved", "txt", "--no-subfolders", "--exclude-folder", "src"}).out,
              P("a.txt") + "\n");
    EXPECT_EQ(RunFind({"--saved", "shaped", "--pattern", "*.md"}).out,
              RunFind({"-i", "--pattern", "*.txt", "--pattern", "*.md", "--exclude-folder",
                       "NODE_MODULES", T()})
                  .out);
}

// Names are compared with their case, so "TXT" does not find "txt". "config only" does exist in
// the config copy, but that copy is not consulted while the user copy has a list.
TEST_F(QvFindSavedTest, AStoredSearchThatIsNotThereIsTrouble) {
    const struct {
        std::vector<std::string> args;
        const char* szMessage;
    } cases[] = {
        {{"--saved", "missing"}, "qvtrawlix-find: no stored search is named \"missing\"\n"},
        {{"--saved", "TXT"}, "qvtrawlix-find: no stored search is named \"TXT\"\n"},
        {{"--saved", "config only"}, "qvtrawlix-find: no stored search is named \"config only\"\n"},
        {{"--saved", "no folder"},
         "qvtrawlix-find: the stored search \"no folder\" has no folder\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const Outcome o = RunFind(c.args);
        EXPECT_EQ(o.code, qv::kExitTrouble);
        EXPECT_EQ(o.err, c.szMessage);
        EXPECT_EQ(o.out, "");
    }
    // A folder given for a search that has none is searched.
    EXPECT_EQ(RunFind({"--saved", "no folder", m_tree.Path("other")}).code, qv::kExitFound);
}

// The list shows both searches named "txt" and the one without a folder, which cannot run without
// a PATH; the entry without a name is left out. The line break inside the last name is printed as
// it is, so only -0 separates the names without doubt.
TEST_F(QvFindSavedTest, TheNamesAreListedInTheWindowsOrder) {
    const Outcome list = RunFind({"--list-saved"});
    EXPECT_EQ(list.code, qv::kExitFound);
    EXPECT_EQ(list.out, "txt\nshaped\nflat\ntxt\nno folder\ncaf\xC3\xA9 \n two lines\n");
    const Outcome zero = RunFind({"-0", "--list-saved"});
    std::string expected;
    for (const char* szName :
         {"txt", "shaped", "flat", "txt", "no folder", "caf\xC3\xA9 \n two lines"})
        expected += std::string(szName) + '\0';
    EXPECT_EQ(zero.out, expected);
    // Without a user copy of its own, the config copy's searches are the window's.
    Store("user", "{}");
    EXPECT_EQ(RunFind({"--list-saved"}).out, "config only\n");
    // An empty list still counts as the user's own, unlike "{}" above, which has no list: the
    // config copy stays hidden and the exit code is that of nothing found.
    Store("user", R"({"historysearch":[]})");
    const Outcome none = RunFind({"--list-saved"});
    EXPECT_EQ(none.code, qv::kExitNothingFound);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "");
}

}  // namespace
