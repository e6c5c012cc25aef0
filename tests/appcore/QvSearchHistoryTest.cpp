/*
 * Stores searches as entries of the "historysearch" array in a JSON settings document and reads
 * them back. Append writes to the user copy and returns the position of the new entry; reading
 * also sees entries that are in the config copy alone. ReadEntry and ReadName take a position in
 * the array, ListNames gives the names that exist, and FindEntry turns a name into a position.
 * Members that are absent or of the wrong type read as defaults.
 */
#include "appcore/QvSearchHistory.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include "jsonstore/CQvJSONFileMng.h"
#include "jsonstore/QvJsonText.h"

namespace {

std::vector<std::string> Utf8(const QvStringArray& list) {
    std::vector<std::string> out;
    for (const QvString& s : list)
        out.push_back(s.ToUtf8String());
    return out;
}

QvStringArray List(std::initializer_list<const char16_t*> items) {
    QvStringArray list;
    for (const char16_t* item : items)
        list.Add(QvString(item));
    return list;
}

Json::Value Parse(const char* text) {
    Json::Value value;
    // A text that does not parse fails the test but does not stop it; the caller then gets
    // whatever value is left.
    EXPECT_TRUE(qv::ParseJson(text, value)) << text;
    return value;
}

TEST(QvSearchHistoryTest, AnEntryIsAppendedWithOnlyTheFilterListsItHas) {
    CQvJSONFileMng env;
    QvSearchHistory history(env);
    QvStoredSearch search;
    search.strName = QvString(u"2024-01-02(03:04:05)");
    search.strPath = QvString(u"/home/ann/My Files");
    search.bIncludeSub = true;
    search.arrNameFilter = List({u"report", u" draft "});
    search.arrDirFilter = List({u"src"});
    EXPECT_EQ(history.Append(search), 0);
    // The same object is filled again for the second entry, so lists that entry must not have are
    // emptied by hand. strPath stays and is stored a second time.
    search.strName = QvString(u"2024-01-02(03:04:06)");
    search.bIncludeSub = false;
    search.arrNameFilter = QvStringArray();
    search.arrExtFilter = List({u"txt"});
    search.arrDirFilter = QvStringArray();
    EXPECT_EQ(history.Append(search), 1);

    // Json::Value compares objects by their members, so the order in which they are written here
    // does not matter.
    EXPECT_EQ(env.GetUserDocument(), Parse(R"json({"historysearch":[
                  {"name":"2024-01-02(03:04:05)","path":"/home/ann/My Files","includesub":true,
                   "filterfilename":["report"," draft "],"filterdirname":["src"]},
                  {"name":"2024-01-02(03:04:06)","path":"/home/ann/My Files","includesub":false,
                   "filterfileext":["txt"]}]})json"));
    EXPECT_FALSE(env.GetUserDocument()["historysearch"][0].isMember("filterfileext"));
}

TEST(QvSearchHistoryTest, EntriesReadBackByPosition) {
    CQvJSONFileMng env;
    QvSearchHistory history(env);
    QvStoredSearch search;
    search.strName = QvString(u"same");
    search.strPath = QvString(u"/a");
    search.arrExtFilter = List({u"c", u"h"});
    history.Append(search);
    search.strPath = QvString(u"/b");
    search.bIncludeSub = true;
    search.arrExtFilter = List({u"txt"});
    history.Append(search);

    QvStringArray names;
    ASSERT_TRUE(history.ListNames(names));
    // Equal names are kept apart: position, not name, identifies an entry.
    EXPECT_EQ(Utf8(names), (std::vector<std::string>{"same", "same"}));
    const QvStoredSearch second = history.ReadEntry(1);
    EXPECT_EQ(second.strPath.ToUtf8String(), "/b");
    EXPECT_TRUE(second.bIncludeSub);
    EXPECT_EQ(Utf8(second.arrExtFilter), (std::vector<std::string>{"txt"}));
    const QvStoredSearch first = history.ReadEntry(0);
    EXPECT_EQ(first.strPath.ToUtf8String(), "/a");
    EXPECT_FALSE(first.bIncludeSub);
    EXPECT_EQ(Utf8(first.arrExtFilter), (std::vector<std::string>{"c", "h"}));
    EXPECT_EQ(first.arrNameFilter.GetCount(), 0);
}

TEST(QvSearchHistoryTest, MissingOrOddMembersReadAsEmpty) {
    CQvJSONFileMng env;
    env.GetValueRef(QvString(u""), CQvJSONFileMng::kDocConfig) = Parse(R"({"historysearch":[
        {"path":"/no/name"},
        {"name":"odd","path":7,"includesub":"yes","filterfilename":["ok",3,"fine"],
         "filterfileext":"txt"},
        {"name":""}]})");
    QvSearchHistory history(env);
    // The count includes the entry without a name, which the list of names leaves out. "odd" is
    // therefore item 0 of the names but entry 1 below.
    EXPECT_EQ(history.GetEntryCount(), 3);
    QvStringArray names;
    ASSERT_TRUE(history.ListNames(names));
    // The entry without a name gets no item, so the later names shift up by one.
    EXPECT_EQ(Utf8(names), (std::vector<std::string>{"odd", ""}));
    const QvStoredSearch odd = history.ReadEntry(1);
    // Values of another type are not converted: the number 7 is no path, the text "yes" is not
    // true, the 3 in the list is skipped and the rest kept, and a plain text in place of a list
    // gives no items.
    EXPECT_TRUE(odd.strPath.IsEmpty());
    EXPECT_FALSE(odd.bIncludeSub);
    EXPECT_EQ(Utf8(odd.arrNameFilter), (std::vector<std::string>{"ok", "fine"}));
    EXPECT_EQ(odd.arrExtFilter.GetCount(), 0);
    QvString name;
    // ReadName tells a missing name by its return value, unlike ReadEntry, which just leaves odd
    // members empty.
    EXPECT_FALSE(history.ReadName(0, name));
}

// Reading the config copy's entries leaves the user copy as it was, so nothing of them is
// saved there; a new entry goes to the user copy after whole copies of them, never nulls.
TEST(QvSearchHistoryTest, ReadingTheConfigCopysEntriesWritesNothingToTheUserCopy) {
    CQvJSONFileMng env;
    env.GetValueRef(QvString(u""), CQvJSONFileMng::kDocConfig) = Parse(R"({"historysearch":[
        {"name":"one","path":"/1","includesub":true,"filterfilename":["a"]},
        {"name":"two","path":"/2"}]})");
    QvSearchHistory history(env);
    QvStringArray names;
    ASSERT_TRUE(history.ListNames(names));
    EXPECT_EQ(Utf8(names), (std::vector<std::string>{"one", "two"}));
    for (int i = 0; i < history.GetEntryCount(); ++i)
        history.ReadEntry(i);
    // The non-const operator[] of Json::Value creates a null member when it is asked for an absent
    // one, so a careless read could leave traces; a null document shows that none was made.
    EXPECT_TRUE(env.GetUserDocument().isNull()) << qv::WriteCompactJson(env.GetUserDocument());

    QvStoredSearch search;
    search.strName = QvString(u"three");
    // Position 2, since the two entries of the config copy are counted before the new one.
    EXPECT_EQ(history.Append(search), 2);
    ASSERT_TRUE(history.ListNames(names));
    EXPECT_EQ(Utf8(names), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(Utf8(history.ReadEntry(0).arrNameFilter), (std::vector<std::string>{"a"}));
    const Json::Value& stored = env.GetUserDocument()["historysearch"];
    ASSERT_EQ(stored.size(), 3u) << qv::WriteCompactJson(stored);
    for (Json::ArrayIndex i = 0; i < 2; ++i)
        EXPECT_EQ(stored[i], env.GetConfigDocument()["historysearch"][i]);
    EXPECT_EQ(stored[2]["name"].asString(), "three");
}

// A search with the check boxes as they start and no pattern or exclusion is stored as it
// always was; the others add members for what differs only.
TEST(QvSearchHistoryTest, OptionsAreStoredOnlyWhereTheyAreNotTheDefault) {
    CQvJSONFileMng env;
    QvSearchHistory history(env);
    QvStoredSearch search;
    search.strName = QvString(u"plain");
    search.strPath = QvString(u"/p");
    search.bIncludeSub = true;
    search.arrExtFilter = List({u"txt"});
    history.Append(search);
    search.strName = QvString(u"shaped");
    search.options.arrPatternFilter = List({u"*.c", u"[!a]?"});
    search.options.arrExcludeFilter = List({u"node_modules"});
    search.options.bMatchCase = false;
    history.Append(search);
    search.strName = QvString(u"walk");
    // Drops the patterns, the exclusion and bMatchCase of the entry before, so this one stores no
    // more than the two options set next.
    search.options = {};
    search.options.bOneFileSystem = true;
    search.options.bFollowLinks = false;
    history.Append(search);

    // The members show the defaults by their absence: match case on, one file system off, follow
    // links on. A filter list that is empty is left out as well.
    EXPECT_EQ(env.GetUserDocument(), Parse(R"json({"historysearch":[
                  {"name":"plain","path":"/p","includesub":true,"filterfileext":["txt"]},
                  {"name":"shaped","path":"/p","includesub":true,"filterfileext":["txt"],
                   "filternamepattern":["*.c","[!a]?"],"filterexcludedir":["node_modules"],
                   "matchcase":false},
                  {"name":"walk","path":"/p","includesub":true,"filterfileext":["txt"],
                   "onefilesystem":true,"followlinks":false}]})json"));
    EXPECT_TRUE(history.ReadEntry(0).options.IsDefault());
    const QvStoredSearch shaped = history.ReadEntry(1);
    EXPECT_EQ(Utf8(shaped.options.arrPatternFilter), (std::vector<std::string>{"*.c", "[!a]?"}));
    EXPECT_EQ(Utf8(shaped.options.arrExcludeFilter), (std::vector<std::string>{"node_modules"}));
    EXPECT_FALSE(shaped.options.bMatchCase);
    EXPECT_FALSE(shaped.options.bOneFileSystem);
    EXPECT_TRUE(shaped.options.bFollowLinks);
    const QvStoredSearch walk = history.ReadEntry(2);
    EXPECT_TRUE(walk.options.bMatchCase);
    EXPECT_TRUE(walk.options.bOneFileSystem);
    EXPECT_FALSE(walk.options.bFollowLinks);
}

TEST(QvSearchHistoryTest, OddOptionMembersReadAsTheDefaults) {
    CQvJSONFileMng env;
    // None of the three switches is a JSON boolean, so each keeps its default; the 1 does not
    // count as true. A text in place of a list gives an empty list, and in the exclusions 4 and {}
    // are skipped.
    env.GetValueRef(QvString(u""), CQvJSONFileMng::kDocConfig) = Parse(R"({"historysearch":[
        {"name":"odd","matchcase":"no","onefilesystem":1,"followlinks":null,
         "filternamepattern":"*.c","filterexcludedir":[4,"keep",{}]}]})");
    QvSearchHistory history(env);
    const QvStoredSearch odd = history.ReadEntry(0);
    EXPECT_TRUE(odd.options.bMatchCase);
    EXPECT_FALSE(odd.options.bOneFileSystem);
    EXPECT_TRUE(odd.options.bFollowLinks);
    EXPECT_EQ(odd.options.arrPatternFilter.GetCount(), 0);
    EXPECT_EQ(Utf8(odd.options.arrExcludeFilter), (std::vector<std::string>{"keep"}));
}

TEST(QvSearchHistoryTest, AnEntryIsFoundByItsNameTheFirstOfThatName) {
    CQvJSONFileMng env;
    env.GetValueRef(QvString(u""), CQvJSONFileMng::kDocConfig) = Parse(R"({"historysearch":[
        {"path":"/no/name"},{"name":"twice","path":"/1"},{"name":"twice","path":"/2"},
        {"name":"Twice","path":"/3"}]})");
    QvSearchHistory history(env);
    int nEntry = -1;
    ASSERT_TRUE(history.FindEntry(QvString(u"twice"), nEntry));
    // Entry 0 has no name but still counts, and of the two equal names the first wins.
    EXPECT_EQ(nEntry, 1);
    ASSERT_TRUE(history.FindEntry(QvString(u"Twice"), nEntry));
    // Upper and lower case differ in the comparison, so "Twice" passes over entries 1 and 2.
    EXPECT_EQ(nEntry, 3);
    EXPECT_FALSE(history.FindEntry(QvString(u"none"), nEntry));
    EXPECT_FALSE(history.FindEntry(QvString(u""), nEntry));
}

TEST(QvSearchHistoryTest, NoHistoryListsNothing) {
    CQvJSONFileMng env;
    QvSearchHistory history(env);
    QvStringArray names;
    // A leftover item shows that ListNames empties the array even when it returns false.
    names.Add(QvString(u"stale"));
    EXPECT_FALSE(history.ListNames(names));
    EXPECT_EQ(names.GetCount(), 0);
    EXPECT_EQ(history.GetEntryCount(), 0);
}

TEST(QvSearchHistoryTest, NamesAreTheLocalTimeOfStoring) {
    // Single digits are filled up to two places: month 3 and day 9 become 03 and 09. With the year
    // first, such names sort by time when they are sorted as text.
    qv::platform::LocalTime time;
    time.year = 2024;
    time.month = 3;
    time.day = 9;
    time.hour = 7;
    time.minute = 5;
    time.second = 1;
    EXPECT_EQ(QvSearchHistory::MakeEntryName(time).ToUtf8String(), "2024-03-09(07:05:01)");
}

}  // namespace
