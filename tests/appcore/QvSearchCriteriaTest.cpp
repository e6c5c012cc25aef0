/*
 * Checks how the rows of the filter list become search criteria. The type number of a row is text,
 * which ParseTypeDef reads and BuildCriteria uses to pick the list the row's text goes to;
 * MakeFilterRow goes the other way and writes name and number for a chosen type. The markup of
 * status lines is checked here too.
 */
#include "appcore/QvSearchCriteria.h"

#include <gtest/gtest.h>

#include <climits>

#include "appcore/QvStatusMarkup.h"

namespace {

QvFilterRow Row(const char16_t* szText, const char16_t* szTypeDef) {
    return QvFilterRow{QvString(szText), QvString(u""), QvString(szTypeDef)};
}

std::vector<std::string> Utf8(const QvStringArray& list) {
    std::vector<std::string> out;
    for (const QvString& s : list)
        out.push_back(s.ToUtf8String());
    return out;
}

TEST(QvSearchCriteriaTest, TypeNumbersReadLikeADecimalConversion) {
    // Leading blanks are skipped, one sign is accepted, digits are read up to the first other
    // character, and too large a number stops at the int limits. A tab, a blank and "12z" give 12,
    // while "- 1" gives 0 because no digit follows the sign directly.
    struct Case {
        const char16_t* szText;
        int nExpected;
    } const cases[] = {
        {u"0", 0},
        {u"1", 1},
        {u"2", 2},
        {u"  2", 2},
        {u"-1", -1},
        {u"+2", 2},
        {u"abc", 0},
        {u"", 0},
        {u"1x", 1},
        {u"\t 12z", 12},
        {u"- 1", 0},
        {u"99999999999", INT_MAX},
        {u"-99999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QvString(c.szText).ToUtf8String());
        EXPECT_EQ(qv::ParseTypeDef(QvString(c.szText)), c.nExpected);
    }
}

TEST(QvSearchCriteriaTest, RowsAreSortedByTypeInOrderAndKeptAsTyped) {
    // "x" has no digits and reads as 0, so "also" joins the names, while -1 and 7 name no list and
    // their rows are dropped.
    const QvSearchCriteria criteria = qv::BuildCriteria({
        Row(u" report ", u"0"),
        Row(u"txt", u"1"),
        Row(u"src", u"2"),
        Row(u"skip", u"-1"),
        Row(u"also", u"x"),
        Row(u"CPP", u"1"),
        Row(u"*.c", u"3"),
        Row(u"node_modules", u"4"),
        Row(u"far", u"7"),
        Row(u"[ab]?", u"3"),
    });
    EXPECT_EQ(Utf8(criteria.arrNameFilter), (std::vector<std::string>{" report ", "also"}));
    EXPECT_EQ(Utf8(criteria.arrExtFilter), (std::vector<std::string>{"txt", "CPP"}));
    EXPECT_EQ(Utf8(criteria.arrDirFilter), (std::vector<std::string>{"src"}));
    EXPECT_EQ(Utf8(criteria.options.arrPatternFilter), (std::vector<std::string>{"*.c", "[ab]?"}));
    EXPECT_EQ(Utf8(criteria.options.arrExcludeFilter), (std::vector<std::string>{"node_modules"}));
    EXPECT_FALSE(criteria.IsEmpty());
}

TEST(QvSearchCriteriaTest, OnlyUnknownTypesOrExclusionsLeaveNoCriteria) {
    EXPECT_TRUE(qv::BuildCriteria({Row(u"a", u"-1"), Row(u"b", u"5")}).IsEmpty());
    // An exclusion merely narrows a search and finds nothing by itself, so it does not count as a
    // criterion.
    EXPECT_TRUE(qv::BuildCriteria({Row(u"node_modules", u"4")}).IsEmpty());
    EXPECT_TRUE(qv::BuildCriteria({}).IsEmpty());
    EXPECT_FALSE(qv::BuildCriteria({Row(u"*", u"3")}).IsEmpty());
    EXPECT_TRUE(qv::BuildCriteria({Row(u"x", u"0")}).options.IsDefault());
}

TEST(QvSearchCriteriaTest, NewRowsCarryTheTypeNameAndNumber) {
    struct Case {
        int nType;
        const char* szName;
    } const cases[] = {{0, "File"}, {1, "Ext"}, {2, "Folder"}, {3, "Pattern"}, {4, "Exclude"}};
    for (const Case& c : cases) {
        const QvFilterRow row = qv::MakeFilterRow(QvString(u"a b"), c.nType);
        EXPECT_EQ(row.strText.ToUtf8String(), "a b");
        EXPECT_EQ(row.strTypeName.ToUtf8String(), c.szName);
        EXPECT_EQ(row.strTypeDef.ToUtf8String(), std::to_string(c.nType));
    }
    // The numbers just outside 0 to 4 have no name.
    EXPECT_EQ(qv::FilterTypeName(5), nullptr);
    EXPECT_EQ(qv::FilterTypeName(-1), nullptr);
}

TEST(QvSearchCriteriaTest, StatusLinesCarryTheBoldPartAndTheColour) {
    EXPECT_EQ(qv::StatusMarkup(QvString(u"Run Search!"), true, qv::kStatusHeadline).ToUtf8String(),
              "Run Search! <META:\"bold\":true, \"fgcolor\":\"86|156|214\">");
    // The two blanks are the text itself and the separator before the markup; the bold member is
    // left out when it is not set.
    EXPECT_EQ(qv::StatusMarkup(QvString(u" "), false, qv::kStatusError).ToUtf8String(),
              "  <META:\"fgcolor\":\"255|70|70\">");
}

}  // namespace
