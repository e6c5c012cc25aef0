/*
 * Checks the JSON text that carries a list of found files and folders, and the rows made from it.
 * The Write functions turn two path arrays into text, the Read functions load such text into a
 * document, and BuildRows splits the paths of the loaded document into name and folder, files
 * first and folders after them. The creation form also carries a width and a height, while the
 * update form replaces only the lists. A read that fails must leave the earlier document as it
 * was, so several tests read twice into one object and compare the rows.
 */
#include "result/QvResultListDocument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Set while the program starts, before a test can make the log look at the variable. It is true
// only if setenv succeeded.
const bool g_bLogOn = ::setenv("QVTRAWLIX_LOG", "1", 1) == 0;

QvStringArray List(std::initializer_list<QvString> items) {
    QvStringArray list;
    for (const QvString& item : items)
        list.Add(item);
    return list;
}

// Holds its own copies of a row's texts, so they outlive the list that BuildRows returns and can
// be compared as a whole.
struct Row {
    std::u16string name;
    std::u16string kind;
    std::u16string folder;
    std::u16string full;
    bool operator==(const Row&) const = default;
};

std::vector<Row> Rows(const QvResultListDocument& document) {
    std::vector<Row> rows;
    for (const QvResultRow& row : document.BuildRows()) {
        rows.push_back({std::u16string(row.Name()), row.Kind(), std::u16string(row.Folder()),
                        std::u16string(row.strFullPath.View())});
    }
    return rows;
}

// GoogleTest finds this by its name and argument type and uses it when a comparison fails. The
// texts are UTF-16 and have to become UTF-8 before they can go to the stream.
void PrintTo(const Row& row, std::ostream* os) {
    *os << QvString(std::u16string_view(row.full)).ToUtf8String() << " ("
        << QvString(std::u16string_view(row.kind)).ToUtf8String() << ")";
}

TEST(QvResultListDocumentTest, WritesBothFormsExactly) {
    // The expected texts fix the whole layout: keys in alphabetical order, no spaces, one line
    // feed at the end. A backslash and a quote are escaped but a slash is not, and non-ASCII text
    // is written as plain UTF-8. The creation form takes only a width, here 640; the height of 400
    // comes from the writer.
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"no hits", QvResultListDocument::WriteUpdateForm({}, {}),
         "{\"dirresultlist\":[],\"fileresultlist\":[]}\n"},
        {"escapes",
         QvResultListDocument::WriteUpdateForm(List({QvString(u"/a\\b\"c.txt")}),
                                               List({QvString(u"/d")})),
         R"({"dirresultlist":["/d"],"fileresultlist":["/a\\b\"c.txt"]})"
         "\n"},
        {"creation", QvResultListDocument::WriteCreationForm(640, List({QvString(u"/f")}), {}),
         R"({"dirresultlist":[],"fileresultlist":["/f"],"height":400,"width":640})"
         "\n"},
        {"non-ASCII as UTF-8",
         QvResultListDocument::WriteUpdateForm(List({QvString(u"/caf\u00E9")}), {}),
         "{\"dirresultlist\":[],\"fileresultlist\":[\"/caf\xC3\xA9\"]}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, c.expected);
    }
}

// A path gets a row only if its last slash is not its first character. "/", "/rootless" and
// "plain" therefore drop out, and eleven paths give eight rows. "//top.txt" has its last slash at
// index 1, so its folder is "/"; "//" passes in the same way, with an empty name. Duplicates are
// kept, and a backslash does not separate.
TEST(QvResultListDocumentTest, RowsFollowTheRefillRule) {
    const QvStringArray files = List({
        QvString(u"/home/me/a.txt"),
        QvString(u"/home/me/a.txt"),
        QvString(u"//top.txt"),
        QvString(u"/gr\u00F6\u00DFe/\u65E5\u672C \U0001F600.txt"),
        QvString("/latin1/\xE9t\xE9.txt", -1),
        QvString(u"/"),
        QvString(u"/rootless"),
        QvString(u"plain"),
        QvString(u"/dir/with\\backslash \"q\""),
    });
    const QvStringArray dirs = List({QvString(u"/home/me/sub"), QvString(u"//")});
    QvResultListDocument document;
    ASSERT_TRUE(
        document.ReadCreationForm(QvResultListDocument::WriteCreationForm(512, files, dirs)));
    EXPECT_EQ(document.GetWidth(), 512);
    EXPECT_EQ(document.GetHeight(), 400);

    // "/latin1/" is eight characters long, so substr(8) below is the name. Taking it from the
    // converted string leaves open how the odd bytes are represented.
    const std::u16string latin1 = QvString("/latin1/\xE9t\xE9.txt", -1).GetString();
    const std::vector<Row> expected{
        {u"a.txt", u"File", u"/home/me", u"/home/me/a.txt"},
        {u"a.txt", u"File", u"/home/me", u"/home/me/a.txt"},
        {u"top.txt", u"File", u"/", u"//top.txt"},
        {u"\u65E5\u672C \U0001F600.txt", u"File", u"/gr\u00F6\u00DFe",
         u"/gr\u00F6\u00DFe/\u65E5\u672C \U0001F600.txt"},
        {latin1.substr(8), u"File", u"/latin1", latin1},
        {u"with\\backslash \"q\"", u"File", u"/dir", u"/dir/with\\backslash \"q\""},
        {u"sub", u"Folder", u"/home/me", u"/home/me/sub"},
        {u"", u"Folder", u"/", u"//"},
    };
    EXPECT_EQ(Rows(document), expected);
}

TEST(QvResultListDocumentTest, UpdateReplacesTheListsAndKeepsTheRest) {
    QvResultListDocument document;
    ASSERT_TRUE(document.ReadCreationForm(
        QvResultListDocument::WriteCreationForm(300, List({QvString(u"/old/f")}), {})));
    ASSERT_TRUE(document.ReadUpdateForm(QvResultListDocument::WriteUpdateForm(
        List({QvString(u"/new/f")}), List({QvString(u"/new/d")}))));
    EXPECT_EQ(document.GetWidth(), 300);
    EXPECT_EQ(Rows(document), (std::vector<Row>{{u"f", u"File", u"/new", u"/new/f"},
                                                {u"d", u"Folder", u"/new", u"/new/d"}}));

    // Leaves out the file list altogether. The old files must not linger, so a missing key counts
    // as an empty list.
    ASSERT_TRUE(document.ReadUpdateForm(R"({"dirresultlist":["/only/d"]})"));
    EXPECT_TRUE(document.GetDocument()["fileresultlist"].isNull());
    EXPECT_EQ(Rows(document), (std::vector<Row>{{u"d", u"Folder", u"/only", u"/only/d"}}));

    ASSERT_TRUE(document.ReadUpdateForm(QvResultListDocument::WriteUpdateForm({}, {})));
    EXPECT_EQ(Rows(document), std::vector<Row>{});
}

TEST(QvResultListDocumentTest, UnreadableTextKeepsThePreviousRows) {
    ASSERT_TRUE(g_bLogOn);
    QvResultListDocument document;
    ASSERT_TRUE(document.ReadUpdateForm(
        QvResultListDocument::WriteUpdateForm(List({QvString(u"/kept/f")}), {})));
    const std::vector<Row> kept = Rows(document);
    // In turn: text that breaks off, an array and a string where an object is needed, a byte order
    // mark before a valid object, nesting 5000 deep, and no text at all. Each has to be refused
    // without an exception getting out.
    for (const std::string& text :
         {std::string("{\"fileresultlist\":["), std::string("[\"/a/b\"]"), std::string("\"x\""),
          std::string("\xEF\xBB\xBF{}"), std::string(5000, '['), std::string()}) {
        // Keeps the trace short, since one of the texts is 5000 characters long.
        SCOPED_TRACE(text.substr(0, 20));
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(document.ReadUpdateForm(text));
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("]:Update Json Read Failed\n"),
                  std::string::npos);
        EXPECT_EQ(Rows(document), kept);
    }
}

// Each text gets a fresh document, so after the failure the width is still zero and there are no
// rows.
TEST(QvResultListDocumentTest, UnreadableCreationTextFails) {
    for (const std::string& text : {std::string("{"), std::string("[1]"), std::string(3000, '{')}) {
        SCOPED_TRACE(text.substr(0, 20));
        QvResultListDocument document;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(document.ReadCreationForm(text));
        EXPECT_NE(
            ::testing::internal::GetCapturedStderr().find("]:CreateSubWnd Json Read Failed\n"),
            std::string::npos);
        EXPECT_EQ(document.GetWidth(), 0);
        EXPECT_EQ(Rows(document), std::vector<Row>{});
    }
}

TEST(QvResultListDocumentTest, ElementsThatAreNotPathsGetNoRow) {
    QvResultListDocument document;
    ASSERT_TRUE(document.ReadCreationForm(
        R"({"width":"wide","height":4.5,"fileresultlist":[1,null,["/x/y"],{"a":"/b/c"},"/ok/f"],)"
        R"("dirresultlist":"/not/a/list"})"));
    EXPECT_EQ(document.GetWidth(), 0);
    EXPECT_EQ(document.GetHeight(), 0);
    EXPECT_EQ(Rows(document), (std::vector<Row>{{u"f", u"File", u"/ok", u"/ok/f"}}));
}

TEST(QvResultListDocumentTest, LogsEveryElementItLooksAt) {
    QvResultListDocument document;
    ASSERT_TRUE(
        document.ReadUpdateForm(R"({"fileresultlist":["/a/f","nosep"],"dirresultlist":["/a/d"]})"));
    ::testing::internal::CaptureStderr();
    // Called for its log output alone; the capture starts after the read, so only what BuildRows
    // writes is examined.
    document.BuildRows();
    const std::string log = ::testing::internal::GetCapturedStderr();
    // "nosep" has no slash and gets no row, but it is logged all the same, which shows that an
    // element is logged before it is judged.
    for (const char* line : {"]:FileItem = /a/f\n", "]:FileItem = nosep\n", "]:DirItem = /a/d\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
}

}  // namespace
