#include "cli/QvFindCommand.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <string>

#include "result/QvResultListDocument.h"
#include "support/TempTree.h"

namespace {

using testing::HasSubstr;

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

std::string ReadAll(std::FILE* f) {
    std::rewind(f);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        text.append(buffer, n);
    return text;
}

Outcome RunFind(const std::vector<std::string>& args) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int code = qv::RunFindCommand(args, fileno(out), fileno(err));
    Outcome o{code, ReadAll(out), ReadAll(err)};
    std::fclose(out);
    std::fclose(err);
    return o;
}

TEST(QvFindCommandTest, PrintsFilesThenFoldersOneFullPathALine) {
    qvtest::TempTree tree;
    tree.AddFile("src/a.txt");
    tree.AddFile("b.doc");
    const Outcome o = RunFind({"--folder", "src", "--ext=txt", tree.Root()});
    EXPECT_EQ(o.code, qv::kExitFound);
    EXPECT_EQ(o.out, tree.Path("src/a.txt") + "\n" + tree.Path("src") + "\n");
    EXPECT_EQ(o.err, "");
}

TEST(QvFindCommandTest, SubfoldersCanBeLeftOut) {
    qvtest::TempTree tree;
    tree.AddFile("top.txt");
    tree.AddFile("sub/deep.txt");
    const Outcome o = RunFind({"--no-subfolders", "--ext", "txt", tree.Root()});
    EXPECT_EQ(o.out, tree.Path("top.txt") + "\n");
}

TEST(QvFindCommandTest, NothingFoundExitsWithOne) {
    qvtest::TempTree tree;
    tree.AddFile("a.txt");
    EXPECT_EQ(RunFind({"--ext", "doc", tree.Root()}).code, qv::kExitNothingFound);
    EXPECT_EQ(RunFind({tree.Root()}).code, qv::kExitNothingFound);
    EXPECT_EQ(RunFind({"--ext", "txt", tree.Path("missing")}).code, qv::kExitNothingFound);
}

TEST(QvFindCommandTest, NamesThatAreNotUtf8PrintAsTheirOwnBytes) {
    qvtest::TempTree tree;
    tree.AddFile("x\xFF.txt");
    const Outcome o = RunFind({"--ext", "txt", tree.Root()});
    EXPECT_EQ(o.out, tree.Path("x\xFF.txt") + "\n");
}

TEST(QvFindCommandTest, UsageErrorsExitWithTwoAndSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } const cases[] = {
        {{}, "no PATH given"},
        {{"--ext"}, "option --ext needs a value"},
        {{"--bogus", "/tmp"}, "unknown option --bogus"},
        {{"/tmp", "/var"}, "only one PATH may be given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome o = RunFind(c.args);
        EXPECT_EQ(o.code, qv::kExitUsage);
        EXPECT_THAT(o.err, HasSubstr(c.message));
        EXPECT_THAT(o.err, HasSubstr("usage: qvtrawlix-find"));
        EXPECT_EQ(o.out, "");
    }
}

TEST(QvFindCommandTest, HelpAndTheEndOfOptions) {
    const Outcome help = RunFind({"--help"});
    EXPECT_EQ(help.code, qv::kExitFound);
    EXPECT_THAT(help.out, HasSubstr("--no-subfolders"));

    qvtest::TempTree tree;
    tree.AddFile("-dash/a.txt");
    ASSERT_EQ(chdir(tree.Root().c_str()), 0);
    const Outcome o = RunFind({"--ext", "txt", "--", "-dash"});
    EXPECT_EQ(o.out, "-dash/a.txt\n");
}

TEST(QvFindJsonTest, PrintsTheUpdateFormOfTheResults) {
    qvtest::TempTree tree;
    tree.AddFile("src/a.txt");
    tree.AddFile("b.doc");
    const Outcome o = RunFind({"--json", "--folder", "src", "--ext=txt", tree.Root()});
    EXPECT_EQ(o.code, qv::kExitFound);
    EXPECT_EQ(o.out, "{\"dirresultlist\":[\"" + tree.Path("src") + "\"],\"fileresultlist\":[\"" +
                         tree.Path("src/a.txt") + "\"]}\n");
}

TEST(QvFindJsonTest, NothingFoundIsTwoEmptyLists) {
    qvtest::TempTree tree;
    tree.AddFile("b.doc");
    const Outcome o = RunFind({"--ext", "txt", "--json", tree.Root()});
    EXPECT_EQ(o.code, qv::kExitNothingFound);
    EXPECT_EQ(o.out, "{\"dirresultlist\":[],\"fileresultlist\":[]}\n");
}

TEST(QvFindJsonTest, ReadsBackAsTheSamePathsAsThePlainListing) {
    qvtest::TempTree tree;
    tree.AddFile("caf\xC3\xA9/\xE6\x97\xA5\xE6\x9C\xAC.txt");
    tree.AddFile("latin1/\xE9t\xE9.txt");
    tree.AddFile("odd/quote \" and \\ back.txt");
    const Outcome json = RunFind({"--json", "--ext", "txt", tree.Root()});
    const Outcome plain = RunFind({"--ext", "txt", tree.Root()});
    ASSERT_EQ(json.code, qv::kExitFound);

    QvResultListDocument document;
    ASSERT_TRUE(document.ReadUpdateForm(json.out));
    std::string listed;
    for (const QvResultRow& row : document.BuildRows())
        listed += row.strFullPath.ToUtf8String() + "\n";
    EXPECT_EQ(listed, plain.out);
    EXPECT_EQ(document.BuildRows().size(), 3u);
}

}  // namespace
