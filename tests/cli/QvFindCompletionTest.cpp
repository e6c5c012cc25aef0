// The shell completions of qvtrawlix-find as the build writes them, loaded into bash, zsh and
// fish: each offers exactly the options of the program's table, and folders for PATH.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/QvFindArguments.h"
#include "support/TempTree.h"
#include "tools/ToolProcess.h"

namespace {

using Names = std::set<std::string>;

Names TableNames() {
    Names names;
    for (const auto& row : qv::FindOptionTable()) {
        if (!row.names.szShort.empty())
            names.insert(std::string(row.names.szShort));
        if (!row.names.szLong.empty())
            names.insert(std::string(row.names.szLong));
    }
    return names;
}

// The first column of each line of text.
Names FirstColumns(const std::string& text) {
    Names words;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::string word = line.substr(0, line.find('\t'));
        if (!word.empty())
            words.insert(word);
    }
    return words;
}

bool HasShell(const std::string& shell) {
    return qvtest::RunTool("/bin/sh", {"-c", "command -v " + shell}).nExitCode == 0;
}

class QvFindCompletionTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_tree.AddFolder("scripts");
        m_tree.AddFolder("work/sub");
        m_tree.AddFile("work/notes.txt");
        const qvtest::ToolResult made = qvtest::RunTool(QV_COMPLETION_WRITER, {m_tree.Root()});
        ASSERT_EQ(made.nExitCode, 0) << made.strErr;
    }

    // What bash offers for the last of words (the program name first), in the folder work/.
    Names Bash(const std::vector<std::string>& words) {
        std::vector<std::string> args{
            "-c",
            "source \"$1\" && cd \"$2\" && shift 2 && COMP_WORDS=(\"$@\") && "
            "COMP_CWORD=$(($# - 1)) && _qvtrawlix_find && printf '%s\\n' \"${COMPREPLY[@]}\"",
            "bash", m_tree.Path("qvtrawlix-find"), m_tree.Path("work")};
        args.insert(args.end(), words.begin(), words.end());
        const qvtest::ToolResult result = qvtest::RunTool("/bin/bash", args);
        EXPECT_EQ(result.nExitCode, 0) << result.strErr;
        return FirstColumns(result.strOut);
    }

    // What fish offers for the command line, in the folder work/.
    Names Fish(const std::string& line) {
        const qvtest::ToolResult result = qvtest::RunTool(
            "/usr/bin/env", {"fish", "--no-config", "-c",
                             "source $argv[1]; and cd $argv[2]; and complete -C $argv[3]",
                             m_tree.Path("qvtrawlix-find.fish"), m_tree.Path("work"), line});
        EXPECT_EQ(result.nExitCode, 0) << result.strErr;
        return FirstColumns(result.strOut);
    }

    qvtest::TempTree m_tree;
};

TEST_F(QvFindCompletionTest, BashOffersTheTablesOptionsAndFoldersForPath) {
    EXPECT_EQ(Bash({"qvtrawlix-find", "-"}), TableNames());
    EXPECT_EQ(Bash({"qvtrawlix-find", "--th"}), Names{"--threads"});
    EXPECT_EQ(Bash({"qvtrawlix-find", "--name", ""}), Names{});
    EXPECT_EQ(Bash({"qvtrawlix-find", "-j", ""}), Names{});
    EXPECT_EQ(Bash({"qvtrawlix-find", "--json", ""}), Names{"sub"});
}

TEST_F(QvFindCompletionTest, FishOffersTheTablesOptionsAndFoldersForPath) {
    if (!HasShell("fish"))
        GTEST_SKIP() << "fish is not installed";
    Names offered = Fish("qvtrawlix-find -");
    Names longOnes = Fish("qvtrawlix-find --");
    offered.insert(longOnes.begin(), longOnes.end());
    EXPECT_EQ(offered, TableNames());
    EXPECT_EQ(Fish("qvtrawlix-find --th"), Names{"--threads"});
    EXPECT_EQ(Fish("qvtrawlix-find --name "), Names{});
    EXPECT_EQ(Fish("qvtrawlix-find --json "), Names{"sub/"});
}

// zsh's completion system needs a terminal; the script's _arguments lines are read instead, as
// zsh's quoting hands them over, and each must name one option of the table with its
// description closed.
TEST_F(QvFindCompletionTest, ZshOptionLinesNameTheTablesOptions) {
    if (!HasShell("zsh"))
        GTEST_SKIP() << "zsh is not installed";
    const qvtest::ToolResult result = qvtest::RunTool(
        "/usr/bin/env", {"zsh", "-f", "-c", "_arguments() { printf '%s\\n' \"$@\" }; source $1",
                         "zsh", m_tree.Path("_qvtrawlix-find")});
    ASSERT_EQ(result.nExitCode, 0) << result.strErr;
    const std::regex option(
        R"(^(\*|\([^)]*\))?(-[-A-Za-z0-9]+)[+=]?\[(?:[^\]\\]|\\.)*\](:[A-Z]+: )?$)");
    Names names;
    std::istringstream lines(result.strOut);
    std::vector<std::string> rest;
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, option))
            names.insert(match[2]);
        else
            rest.push_back(line);
    }
    EXPECT_EQ(names, TableNames());
    EXPECT_EQ(rest, (std::vector<std::string>{"-S", "1:folder:_files -/"}));
}

}  // namespace
