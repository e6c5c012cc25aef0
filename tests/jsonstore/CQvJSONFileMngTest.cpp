/*
 * Checks how paths such as a.b[1].c read and write a pair of JSON documents, one loaded from the
 * home's config folder and one from its user folder, and how the user document is saved. Tests
 * place files, call Load, work with a path and a document selector, and compare the outcome as
 * compact text. A lookup with FindValue or a typed getter can leave nulls in the user document,
 * whereas PeekValue adds nothing. Writes go to the user document unless config is selected. SetUp
 * removes both folders, so a test without files starts from null documents.
 */
#include "jsonstore/CQvJSONFileMng.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "jsonstore/QvJsonText.h"
#include "support/ProcessHome.h"
#include "support/TempTree.h"

namespace {

namespace fs = std::filesystem;

qvtest::TempTree& Home() {
    // Initialised once, on the first call. As m_home is declared before m_mng, logging is switched
    // on before the first manager is built; one test below reads the log from stderr.
    static const bool s_bLogOn = ::setenv("QVTRAWLIX_LOG", "1", 1) == 0;
    static_cast<void>(s_bLogOn);
    return qvtest::ProcessHome();
}

// The text ends in a line break, which is why the expected strings below carry one.
std::string Compact(const Json::Value& value) {
    return qv::WriteCompactJson(value);
}

class CQvJSONFileMngTest : public ::testing::Test {
protected:
    // Only the folders are cleared and m_mng keeps its documents, so tests that call this again
    // for each row use a manager of their own.
    void SetUp() override {
        for (const char* folder : {"config", "user"})
            fs::remove_all(Home().Path(folder));
    }

    qvtest::TempTree& m_home = Home();
    CQvJSONFileMng m_mng;
};

TEST_F(CQvJSONFileMngTest, ConfigValueReadThroughUserLeavesANullThatSaveWrites) {
    m_home.AddFile("config/env.json", R"({"applastpos":{"left":10}})");
    ASSERT_TRUE(m_mng.Load(u"env.json"));

    int left = -1;
    // The user document lacks applastpos, so 10 comes from config. The lookup tries the user
    // document first, though, and leaves a null there under the first part of the path.
    EXPECT_TRUE(m_mng.GetIntValue(u"applastpos.left", CQvJSONFileMng::kDocUserThenConfig, left));
    EXPECT_EQ(left, 10);
    EXPECT_EQ(Compact(m_mng.GetUserDocument()), "{\"applastpos\":null}\n");

    EXPECT_TRUE(m_mng.Save(u"env.json", false));
    EXPECT_EQ(m_home.Read("user/env.json"), "{\"applastpos\":null}\n");

    CQvJSONFileMng reloaded;
    ASSERT_TRUE(reloaded.Load(u"env.json"));
    // The saved null leads nowhere, so the user document alone finds nothing and left is reset to
    // 0. With the fallback the same null does not hide the config value.
    EXPECT_FALSE(reloaded.GetIntValue(u"applastpos.left", CQvJSONFileMng::kDocUser, left));
    EXPECT_EQ(left, 0);
    EXPECT_TRUE(reloaded.GetIntValue(u"applastpos.left", CQvJSONFileMng::kDocUserThenConfig, left));
}

TEST_F(CQvJSONFileMngTest, GettersAcceptOnlyTheirOwnTypeAndResetTheOutValue) {
    m_home.AddFile("user/env.json", R"({"int":10, "text":"10", "flag":true, "big":3000000000,
        "low":-3000000000, "real":1.0, "exp":1e2, "none":null, "list":[7], "neg":-12,
        "name":"gr\u00f6\u00dfe"})");
    ASSERT_TRUE(m_mng.Load(u"env.json"));
    // Each row goes through all three getters, and no member satisfies more than one. The integer
    // getter refuses numbers outside 32 bits, such as 3000000000 against a maximum of 2147483647,
    // and numbers written as reals, even 1.0 and 1e2. The text "10" is not converted.
    struct Case {
        const char16_t* path;
        bool bInt;
        int nInt;
        bool bBool;
        bool bString;
        const char16_t* szString;
    } cases[] = {
        {u"int", true, 10, false, false, u""},
        {u"neg", true, -12, false, false, u""},
        {u"text", false, 0, false, true, u"10"},
        {u"name", false, 0, false, true, u"gr\u00F6\u00DFe"},
        {u"flag", false, 0, true, false, u""},
        {u"big", false, 0, false, false, u""},
        {u"low", false, 0, false, false, u""},
        {u"real", false, 0, false, false, u""},
        {u"exp", false, 0, false, false, u""},
        {u"none", false, 0, false, false, u""},
        {u"list", false, 0, false, false, u""},
        {u"list[0]", true, 7, false, false, u""},
        {u"missing", false, 0, false, false, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QvString(c.path).ToUtf8String());
        // A getter that fails must overwrite these with 0, false and an empty string, so one that
        // leaves its argument alone is caught.
        int n = 99;
        bool b = true;
        QvString s(u"stale");
        EXPECT_EQ(m_mng.GetIntValue(c.path, CQvJSONFileMng::kDocUser, n), c.bInt);
        EXPECT_EQ(n, c.nInt);
        EXPECT_EQ(m_mng.GetBoolValue(c.path, CQvJSONFileMng::kDocUser, b), c.bBool);
        EXPECT_EQ(b, c.bBool);
        EXPECT_EQ(m_mng.GetStringValue(c.path, CQvJSONFileMng::kDocUser, s), c.bString);
        EXPECT_EQ(s, QvString(c.szString));
    }
}

TEST_F(CQvJSONFileMngTest, SelectorsChooseTheDocument) {
    m_home.AddFile("config/env.json", R"({"x":5, "y":3, "z":1})");
    m_home.AddFile("user/env.json", R"({"x":"five", "z":2})");
    ASSERT_TRUE(m_mng.Load(u"env.json"));
    // Selector 0 looks in the user copy first and then in config, and 1 looks in config alone: z
    // gives 2 and 1. As y exists only in config, 0 finds 3 and 2 finds nothing. The numbers 3 and
    // -1 select no document.
    struct Case {
        const char16_t* path;
        int nDoc;
        bool bFound;
        int nValue;
    } cases[] = {
        {u"x", 0, false, 0},  // a wrong type in the user copy does not fall back
        {u"x", 1, true, 5},  {u"y", 0, true, 3},  {u"y", 2, false, 0},  {u"z", 0, true, 2},
        {u"z", 1, true, 1},  {u"z", 3, false, 0}, {u"z", -1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QvString(c.path).ToUtf8String() + " in " + std::to_string(c.nDoc));
        int n = 99;
        EXPECT_EQ(m_mng.GetIntValue(c.path, c.nDoc, n), c.bFound);
        EXPECT_EQ(n, c.nValue);
    }
}

TEST_F(CQvJSONFileMngTest, WritesCreateObjectsAndArraysOnTheWay) {
    // An empty or non-numeric index counts as 0, while an unclosed bracket or a negative index is
    // dropped and the member itself is written. Index 1 in a new array pads slot 0 with null. An
    // empty part between dots becomes a member with an empty name, and an empty path replaces the
    // root.
    struct Case {
        const char16_t* path;
        const char* expected;
    } cases[] = {
        {u"applastpos.top", R"({"applastpos":{"top":"v"}})"},
        {u"historysearch[1].name", R"({"historysearch":[null,{"name":"v"}]})"},
        {u"items[3", R"({"items":"v"})"},
        {u"items[]", R"({"items":["v"]})"},
        {u"items[x]", R"({"items":["v"]})"},
        {u"items[-1]", R"({"items":"v"})"},
        {u"a..b", R"({"a":{"":{"b":"v"}}})"},
        {u"", R"("v")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QvString(c.path).ToUtf8String());
        CQvJSONFileMng mng;
        // For a write the fallback selector means the user document alone, so config must still be
        // null afterwards.
        mng.SetStringValue(c.path, QvString(u"v"), CQvJSONFileMng::kDocUserThenConfig);
        EXPECT_EQ(Compact(mng.GetUserDocument()), std::string(c.expected) + "\n");
        EXPECT_TRUE(mng.GetConfigDocument().isNull());
    }
    CQvJSONFileMng mng;
    mng.SetIntValue(u"applastpos.top", 5, CQvJSONFileMng::kDocUserThenConfig);
    mng.SetIntValue(u"applastpos.top", 6, CQvJSONFileMng::kDocConfig);
    EXPECT_EQ(Compact(mng.GetUserDocument()), "{\"applastpos\":{\"top\":5}}\n");
    EXPECT_EQ(Compact(mng.GetConfigDocument()), "{\"applastpos\":{\"top\":6}}\n");
}

TEST_F(CQvJSONFileMngTest, StepsIntoValuesOfTheWrongKindWithoutHarm) {
    const char* document = R"({"s":"text","a":[1,2],"o":{"k":1},"n":5})";
    m_home.AddFile("user/env.json", document);
    ASSERT_TRUE(m_mng.Load(u"env.json"));
    // Each path asks for something its value cannot have: a member of a string, number or array,
    // or an index into a string or object.
    for (const char16_t* path :
         {u"s.x", u"s[0]", u"o[0]", u"a.x", u"n.x.y", u"a[0].x", u"a[1].x"}) {
        SCOPED_TRACE(QvString(path).ToUtf8String());
        EXPECT_EQ(m_mng.FindValue(path, CQvJSONFileMng::kDocUser), nullptr);
        int n = 1;
        EXPECT_FALSE(m_mng.GetIntValue(path, CQvJSONFileMng::kDocUserThenConfig, n));
    }
    // Parsing and writing the source again brings it into the writer's own form, with sorted keys,
    // so the texts match only if the failed lookups added nothing.
    EXPECT_EQ(Compact(m_mng.GetUserDocument()), qv::WriteCompactJson([&] {
                  Json::Value v;
                  qv::ParseJson(document, v);
                  return v;
              }()));

    // A write replaces a value of the wrong kind and its content is lost: the text s becomes an
    // object, the object o an array padded with null, and the array a an object.
    m_mng.SetIntValue(u"s.x", 1, CQvJSONFileMng::kDocUser);
    m_mng.SetIntValue(u"o[1]", 7, CQvJSONFileMng::kDocUser);
    m_mng.SetIntValue(u"a.k", 3, CQvJSONFileMng::kDocUser);
    EXPECT_EQ(Compact(m_mng.GetUserDocument()),
              "{\"a\":{\"k\":3},\"n\":5,\"o\":[null,7],\"s\":{\"x\":1}}\n");
}

TEST_F(CQvJSONFileMngTest, PeekFindsWhatFindFindsAndAddsNothing) {
    const char* user = R"({"a":{"b":[1,{"c":"x"}]},"n":null,"s":"t"})";
    m_home.AddFile("user/env.json", user);
    m_home.AddFile("config/env.json", R"({"a":{"d":2},"h":[{"name":"h0"}],"n":{"x":3}})");
    ASSERT_TRUE(m_mng.Load(u"env.json"));
    // Keeps a missing value apart from a JSON null, which is found and shown as null.
    const auto Shown = [](const Json::Value* pValue) {
        return pValue == nullptr ? std::string("none") : Compact(*pValue);
    };
    for (const char16_t* path : {u"a.b[1].c", u"a.b[5]", u"a.d", u"h[0].name", u"h[1]", u"n",
                                 u"n.x", u"s.x", u"missing.x[2]", u"", u"a.b"}) {
        for (const int nDoc : {CQvJSONFileMng::kDocUserThenConfig, CQvJSONFileMng::kDocUser,
                               CQvJSONFileMng::kDocConfig}) {
            SCOPED_TRACE(QvString(path).ToUtf8String() + " in " + std::to_string(nDoc));
            // FindValue may add nulls that would affect later lookups, so each comparison loads a
            // fresh manager. m_mng serves all the rows, since PeekValue has to leave it as it was.
            CQvJSONFileMng finder;
            ASSERT_TRUE(finder.Load(u"env.json"));
            EXPECT_EQ(Shown(m_mng.PeekValue(path, nDoc)), Shown(finder.FindValue(path, nDoc)));
        }
    }
    // After all the lookups the user document must still equal its source; one null left by a
    // missing member would show here.
    EXPECT_EQ(Compact(m_mng.GetUserDocument()), qv::WriteCompactJson([&] {
                  Json::Value v;
                  qv::ParseJson(user, v);
                  return v;
              }()));
}

TEST_F(CQvJSONFileMngTest, RootOfAnotherKindIsReplacedOnlyByAWrite) {
    m_home.AddFile("user/env.json", "[1,2]");
    ASSERT_TRUE(m_mng.Load(u"env.json"));
    // An array root has no members, so the read finds nothing and, unlike the write below, leaves
    // the array in place.
    EXPECT_EQ(m_mng.FindValue(u"k", CQvJSONFileMng::kDocUser), nullptr);
    // An empty path means the root itself. Comparing addresses shows that the result points into
    // the manager's own document and not at a copy; a path of blanks counts as empty too.
    EXPECT_EQ(m_mng.FindValue(u"", CQvJSONFileMng::kDocUser), &m_mng.GetUserDocument());
    EXPECT_EQ(m_mng.FindValue(u"  ", CQvJSONFileMng::kDocUserThenConfig), &m_mng.GetUserDocument());
    m_mng.SetIntValue(u"k", 1, CQvJSONFileMng::kDocUser);
    EXPECT_EQ(Compact(m_mng.GetUserDocument()), "{\"k\":1}\n");
}

TEST_F(CQvJSONFileMngTest, LoadWithoutCopiesSucceedsAndLeavesNull) {
    EXPECT_TRUE(m_mng.Load(u"env.json"));
    EXPECT_TRUE(m_mng.GetConfigDocument().isNull());
    EXPECT_TRUE(m_mng.GetUserDocument().isNull());
}

TEST_F(CQvJSONFileMngTest, LoadKeepsADocumentWhoseCopyIsGoneOrEmpty) {
    m_home.AddFile("user/env.json", R"({"k":1})");
    ASSERT_TRUE(m_mng.Load(u"env.json"));
    // An empty file is no error and does not clear what is already loaded, and neither does the
    // missing one that follows.
    m_home.AddFile("user/env.json", "");
    EXPECT_TRUE(m_mng.Load(u"env.json"));
    fs::remove(m_home.Path("user/env.json"));
    EXPECT_TRUE(m_mng.Load(u"env.json"));
    EXPECT_EQ(Compact(m_mng.GetUserDocument()), "{\"k\":1}\n");
}

TEST_F(CQvJSONFileMngTest, UnreadableUserCopyFailsIsSavedAsReadAndKeptAside) {
    // The last field is the document expected after the failed read. Members parsed before the
    // error stay, with a null where the array breaks off; a byte-order mark stops the parse at
    // once and leaves null. For the 3000 open brackets nullptr skips the comparison.
    struct Case {
        const char* name;
        std::string content;
        const char* partial;
    } cases[] = {
        {"syntax error", R"({"a":1,"b":[1,2,)", R"({"a":1,"b":[1,2,null]})"},
        {"byte-order mark", "\xEF\xBB\xBF{\"a\":1}", "null"},
        {"nested too deeply", std::string(3000, '['), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also removes the .bak of the row before, so the check below cannot pass on an old one.
        SetUp();
        m_home.AddFile("config/env.json", R"({"d":4})");
        m_home.AddFile("user/env.json", c.content);
        CQvJSONFileMng mng;
        ::testing::internal::CaptureStderr();
        // One bad copy makes the whole Load fail, yet the config copy is still taken, as d shows.
        EXPECT_FALSE(mng.Load(u"env.json"));
        const std::string log = ::testing::internal::GetCapturedStderr();
        const std::string line =
            std::string(1, '"').append(m_home.Path("user/env.json")).append("\" Json Read Failed");
        EXPECT_NE(log.find(line), std::string::npos) << log;
        int d = 0;
        EXPECT_TRUE(mng.GetIntValue(u"d", CQvJSONFileMng::kDocConfig, d));
        EXPECT_EQ(d, 4);
        if (c.partial != nullptr) {
            EXPECT_EQ(Compact(mng.GetUserDocument()), std::string(c.partial) + "\n");
        }

        EXPECT_TRUE(mng.Save(u"env.json", false));
        // The save writes whatever the failed read left in memory, and the unreadable bytes must
        // survive unchanged in the .bak.
        EXPECT_EQ(m_home.Read("user/env.json"), Compact(mng.GetUserDocument()));
        EXPECT_EQ(m_home.Read("user/env.json.bak"), c.content);

        // Once a readable copy is written, the next save does not touch the kept one.
        mng.SetIntValue(u"later", 1, CQvJSONFileMng::kDocUser);
        EXPECT_TRUE(mng.Save(u"env.json", false));
        EXPECT_EQ(m_home.Read("user/env.json.bak"), c.content);
    }
}

TEST_F(CQvJSONFileMngTest, SaveCreatesTheUserFolderAndRoundTripsText) {
    // Covers letters beyond ASCII, a character that needs two UTF-16 units, narrow bytes above
    // 0x7F, and the quote, backslash and tab that JSON has to escape.
    const QvString names[] = {
        QvString(u"/home/me/gr\u00F6\u00DFe/\u65E5\u672C/\U0001F600"),
        QvString("/latin1/\xE9t\xE9", -1),
        QvString(u"quote \" back\\slash\ttab"),
    };
    for (const bool bStyled : {false, true}) {
        SCOPED_TRACE(bStyled ? "styled" : "compact");
        // Leaves no user folder behind, so the save has to create it in both rounds.
        SetUp();
        CQvJSONFileMng mng;
        for (int i = 0; i < 3; ++i) {
            QvString path;
            path.Format(u"historysearch[%d].path", i);
            mng.SetStringValue(path, names[i], CQvJSONFileMng::kDocUser);
        }
        EXPECT_TRUE(mng.Save(u"env.json", bStyled));
        const std::string text = m_home.Read("user/env.json");
        // In compact text the first line break is also the last character; styled text has one
        // earlier.
        EXPECT_EQ(text.find('\n') == text.size() - 1, !bStyled) << text;

        CQvJSONFileMng reloaded;
        ASSERT_TRUE(reloaded.Load(u"env.json"));
        for (int i = 0; i < 3; ++i) {
            QvString path;
            path.Format(u"historysearch[%d].path", i);
            QvString value;
            EXPECT_TRUE(reloaded.GetStringValue(path, CQvJSONFileMng::kDocUser, value));
            EXPECT_EQ(value, names[i]);
        }
    }
}

TEST_F(CQvJSONFileMngTest, FailedSaveLeavesTheOldCopyWhole) {
    m_home.AddFile("user/env.json", R"({"keep":"me"})");
    CQvJSONFileMng mng;
    ASSERT_TRUE(mng.Load(u"env.json"));
    // Makes the text far longer than the 4096 bytes allowed below, so the write has to fail
    // partway.
    mng.SetStringValue(u"big", QvString(std::u16string(100000, u'x')), CQvJSONFileMng::kDocUser);

    // Even as root a write fails beyond the file size limit.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going past the limit raises SIGXFSZ, which ends the process by default. Once it is ignored,
    // the write fails with an error that Save can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so it can be raised again without privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is checked only after limit and signal handler are restored, so that neither can
    // disturb the test's own output or later tests.
    const bool bSaved = mng.Save(u"env.json", true);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(bSaved);
    EXPECT_EQ(m_home.Read("user/env.json"), R"({"keep":"me"})");
    // The old copy must be alone in its folder, with no half-written temporary and no backup
    // beside it.
    const std::vector<std::string> expected{"user/", "user/env.json"};
    std::vector<std::string> entries;
    for (const std::string& entry : m_home.List()) {
        // Searching from position 0 backwards tests for a prefix. Entries elsewhere in the home do
        // not matter here, as SetUp clears only two folders.
        if (entry.rfind("user/", 0) == 0)
            entries.push_back(entry);
    }
    EXPECT_EQ(entries, expected);
}

}  // namespace
