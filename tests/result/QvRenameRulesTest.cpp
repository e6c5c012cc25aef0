/*
 * Checks how rename rules, held as JSON, turn one name into another, and how rule rows become that
 * JSON. The first test parses rule texts and applies them to single names; the second builds the
 * document from rows and compares its compact text, which has the same shape the first one reads.
 * Together they pin down the format that both sides share.
 */
#include "result/QvRenameRules.h"

#include <gtest/gtest.h>

#include "jsonstore/QvJsonText.h"
#include "result/ResultTestSupport.h"

namespace {

using qv::result::QvRenameRuleRow;
using qvtest::Qv;

// A text that does not parse is reported with its content, but the test goes on, so one bad row
// does not hide the others.
Json::Value Rules(const std::string& text) {
    Json::Value rules;
    EXPECT_TRUE(qv::ParseJson(text, rules)) << text;
    return rules;
}

// A name that has lost its whole base is not usable as a result, so it becomes a marker that no
// expected name equals.
std::string Apply(const Json::Value& rules, const std::u16string& name, bool bFile) {
    const qv::result::QvRenamedName renamed = qv::result::ApplyRenameRules(rules, name, bFile);
    return renamed.bHasBase ? qvtest::Utf8(renamed.strName.View()) : "<no base>";
}

// A file name is split at its last dot, the changes run on the base, then the texts are added
// around it, and the extension is joined on again. So "photo.jpg" becomes "pic", then "a_pic_z",
// then "a_pic_z.jpg". Blanks at the end of either part go after the rules have run, which is why
// adding two blanks to "n.txt" changes nothing.
TEST(QvRenameRulesTest, RulesApplyInTheirOrderToBaseAndExtension) {
    struct Case {
        const char* what;
        std::string rules;
        std::u16string name;
        // Chooses the "file" or the "folder" rules. A folder name is taken whole: "v1.2" with "_1"
        // added gives "v1.2_1", not "v1_1.2".
        bool bFile;
        std::string expected;
    } cases[] = {
        {"no rule", "{}", u"photo.jpg", true, "photo.jpg"},
        {"pre add", R"({"file":{"preadd":"2020_"}})", u"photo.jpg", true, "2020_photo.jpg"},
        {"post add", R"({"file":{"postadd":"_old"}})", u"photo.jpg", true, "photo_old.jpg"},
        {"change then add", R"({"file":{"change":[{"photo":"pic"}],"preadd":"a_","postadd":"_z"}})",
         u"photo.jpg", true, "a_pic_z.jpg"},
        {"change sees the base only", R"({"file":{"change":[{"jpg":"png"}]}})", u"jpg.jpg", true,
         "png.jpg"},
        {"ext change", R"({"file":{"extchange":[{"txt":"log"}]}})", u"a.txt", true, "a.log"},
        {"last dot splits", R"({"file":{"postadd":"_1"}})", u"archive.tar.gz", true,
         "archive.tar_1.gz"},
        {"leading dot is no split", R"({"file":{"postadd":"_1"}})", u".profile", true,
         ".profile_1"},
        {"folders are not split", R"({"folder":{"postadd":"_1"}})", u"v1.2", false, "v1.2_1"},
        {"ext change skips folders", R"({"folder":{"extchange":[{"2":"3"}]}})", u"v1.2", false,
         "v1.2"},
        {"file rules skip folders", R"({"file":{"preadd":"x"}})", u"dir", false, "dir"},
        {"folder rules skip files", R"({"folder":{"preadd":"x"}})", u"f.txt", true, "f.txt"},
        {"every occurrence", R"({"file":{"change":[{"a":"b"}]}})", u"banana.txt", true,
         "bbnbnb.txt"},
        {"case-sensitive", R"({"file":{"change":[{"A":"b"}]}})", u"banana.txt", true, "banana.txt"},
        {"replacement not rescanned", R"({"file":{"change":[{"a":"aa"}]}})", u"ab.txt", true,
         "aab.txt"},
        {"two rows, second on the first's result",
         R"({"file":{"change":[{"a":"b"},{"a":"c"},{"b":"d"}]}})", u"a.txt", true, "d.txt"},
        {"members by byte order", R"({"file":{"change":[{"b":"c","a":"b"}]}})", u"a.txt", true,
         "c.txt"},
        {"trailing blanks of the base go", "{}", u"name  .txt", true, "name.txt"},
        {"trailing blanks of the extension go", "{}", u"name.txt  ", true, "name.txt"},
        {"blanks after an add go", R"({"file":{"postadd":"  "}})", u"n.txt", true, "n.txt"},
        {"base emptied", R"({"file":{"change":[{"abc":""}]}})", u"abc.txt", true, "<no base>"},
        {"base only blanks", R"({"file":{"change":[{"abc":"  "}]}})", u"abc.txt", true,
         "<no base>"},
        {"empty find changes nothing", R"({"file":{"change":[{"":"x"}],"extchange":[{"":"y"}]}})",
         u"ab.txt", true, "ab.txt"},
        {"extension emptied drops the dot", R"({"file":{"extchange":[{"txt":""}]}})", u"a.txt",
         true, "a"},
        {"a name ending in its dot keeps it", "{}", u"a.", true, "a."},
        {"and keeps it after an add", R"({"file":{"postadd":"_x"}})", u"a.", true, "a_x."},
        {"non-ASCII", R"({"file":{"change":[{"é":"e"}]}})", u"caf\u00E9.txt", true, "cafe.txt"},
        {"not an object", "[1]", u"a.txt", true, "a.txt"},
        {"wrong member types", R"({"file":{"change":[{"a":1},"x"],"preadd":3}})", u"a.txt", true,
         "a.txt"},
    };
    // Each change works on the result of the one before. With a to b, a to c and b to d, "a"
    // becomes "b", the second finds nothing, and the third gives "d". Members of one object run in
    // byte order, not as written: {"b":"c","a":"b"} takes a to b and then b to c, so "a.txt" ends
    // as "c.txt".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Apply(Rules(c.rules), c.name, c.bFile), c.expected);
    }
}

TEST(QvRenameRulesTest, TheRuleDocumentHoldsEachKindUnderItsType) {
    // Each row holds a type, a kind, the text to find or add, and the replacement. File and folder
    // rows are mixed on purpose, to show that they are sorted out by type while the order within a
    // kind is kept.
    const std::vector<QvRenameRuleRow> rows = {
        {Qv("File"), qv::result::kRuleChange, Qv("a"), Qv("b")},
        {Qv("Folder"), qv::result::kRuleChange, Qv("x"), Qv("y")},
        {Qv("File"), qv::result::kRulePreAdd, Qv("pre_"), Qv("ignored")},
        {Qv("Folder"), qv::result::kRulePostAdd, Qv("_post"), Qv("")},
        {Qv("File"), qv::result::kRuleExtChange, Qv("txt"), Qv("log")},
        {Qv("File"), qv::result::kRuleChange, Qv("a"), Qv("c")},
        {Qv("Folder"), qv::result::kRuleExtChange, Qv("1"), Qv("2")},
        {Qv("File"), qv::result::kRulePostAdd, Qv("\xC3\xA9"), Qv("")},
    };
    // Both changes of "a" survive because each row is an object of its own in the array; one
    // object could hold the member only once. The replacement of an add row is dropped, and so is
    // the extension change for a folder, as folder names have no extension part. The é is written
    // as itself, not as an escape.
    EXPECT_EQ(qv::WriteCompactJson(qv::result::BuildRuleDocument(rows)),
              R"({"file":{"change":[{"a":"b"},{"a":"c"}],"extchange":[{"txt":"log"}],)"
              R"("postadd":"é","preadd":"pre_"},"folder":{"change":[{"x":"y"}],)"
              R"("postadd":"_post"}})"
              "\n");
    // Without rows both members are still there, as empty objects.
    EXPECT_EQ(qv::WriteCompactJson(qv::result::BuildRuleDocument({})),
              "{\"file\":{},\"folder\":{}}\n");
}

TEST(QvRenameRulesTest, RuleTextsAreTheKindsNames) {
    EXPECT_EQ(std::u16string(qv::result::RuleText(0)), u"Change");
    EXPECT_EQ(std::u16string(qv::result::RuleText(1)), u"Pre Add");
    EXPECT_EQ(std::u16string(qv::result::RuleText(2)), u"Post Add");
    EXPECT_EQ(std::u16string(qv::result::RuleText(3)), u"Ext Change");
    // One past the last kind gives an empty text, not a null pointer, which could not be made into
    // a string here.
    EXPECT_EQ(std::u16string(qv::result::RuleText(4)), u"");
}

}  // namespace
