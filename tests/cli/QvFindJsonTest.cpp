/*
 * Runs the find command inside the test process with --json and compares what it prints, byte for
 * byte, with the expected text. Each test builds a temporary tree, passes its root to RunFind and
 * checks the exit code and the captured standard output. The last test also feeds that output to
 * QvResultListDocument, whose rows must give the plain listing again.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/QvFindCommand.h"
#include "result/QvResultListDocument.h"
#include "support/TempTree.h"

namespace {

struct Outcome {
    int code;
    std::string out;
};

// The command wrote through the descriptor, which leaves the file position at the end, so without
// the rewind nothing would be read.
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
    // Read before fclose, because a tmpfile is deleted when it is closed.
    Outcome o{code, ReadAll(out)};
    std::fclose(out);
    std::fclose(err);
    return o;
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
    // A lone E9 byte is not valid UTF-8, yet the name must come back with the same bytes.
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
    // Guards against both listings missing the same file.
    EXPECT_EQ(document.BuildRows().size(), 3u);
}

}  // namespace
