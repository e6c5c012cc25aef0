/*
 * Checks the JSON text helpers by round trips: text is parsed, written in compact or styled form,
 * and compared with Json::FastWriter's output or parsed again. Malformed or too deeply nested text
 * has to be reported through the return value of ParseJson.
 */
#include "jsonstore/QvJsonText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A failed parse is recorded with its text and the caller still gets a value, because a gtest
// ASSERT cannot be used in a function that returns one.
Json::Value Parse(const std::string& text) {
    Json::Value value;
    EXPECT_TRUE(qv::ParseJson(text, value)) << text;
    return value;
}

TEST(QvJsonTextTest, CompactTextIsLaidOutAsFastWriterDoes) {
    const char* documents[] = {
        "null",
        "{}",
        "[]",
        R"({"b":[],"a":{"x":null,"y":[1,-2,true,false]},"c":"q\"uo\\te\ttab"})",
        R"({"fileresultlist":["/a","/b"],"dirresultlist":[],"width":640,"height":400})",
        R"({"n":3000000000,"r":1.5,"e":"","arr":[[],{},[null]]})",
    };
    Json::FastWriter fast;
    for (const char* text : documents) {
        SCOPED_TRACE(text);
        const Json::Value value = Parse(text);
        EXPECT_EQ(qv::WriteCompactJson(value), fast.write(value));
    }
}

TEST(QvJsonTextTest, LongArraysStayOnOneLine) {
    Json::Value list(Json::arrayValue);
    for (int i = 0; i < 1000; ++i)
        list.append("/some/path/" + std::to_string(i));
    const std::string text = qv::WriteCompactJson(list);
    // The first newline found must be the last character, so the text ends in exactly one line
    // break and has none inside.
    EXPECT_EQ(text.find('\n'), text.size() - 1);
    EXPECT_EQ(text, Json::FastWriter().write(list));
}

TEST(QvJsonTextTest, StringsComeBackByteForByte) {
    // The explicit length 11 is the nine characters of "/control/" plus two control bytes.
    const std::string strings[] = {
        "/home/me/caf\xC3\xA9/\xE6\x97\xA5\xE6\x9C\xAC.txt",
        "/emoji/\xF0\x9F\x98\x80",
        "/latin1/\xE9t\xE9",  // not UTF-8: a name written by an older system
        "/lone/\xFF\xFE",
        std::string("/control/\x01\x1F", 11),
    };
    for (const std::string& text : strings) {
        SCOPED_TRACE(text);
        Json::Value root;
        root["s"] = text;
        for (const std::string& written : {qv::WriteCompactJson(root), qv::WriteStyledJson(root)})
            EXPECT_EQ(Parse(written)["s"].asString(), text);
    }
}

TEST(QvJsonTextTest, StyledTextIsIndentedAndReadsBackEqual) {
    const Json::Value value = Parse(R"({"applastpos":{"left":10,"top":-4},"h":[{"n":"x"},null]})");
    const std::string text = qv::WriteStyledJson(value);
    // The first level is indented by three spaces.
    EXPECT_NE(text.find("\n   \"applastpos\""), std::string::npos) << text;
    EXPECT_EQ(Parse(text), value);
}

// An exception leaving ParseJson would fail the test as well. The 5000 brackets fail even when
// each is closed, so depth alone is enough to refuse a text.
TEST(QvJsonTextTest, BadTextFailsWithoutThrowing) {
    struct Case {
        std::string text;
    } cases[] = {
        {""},
        {"{"},
        {"\xEF\xBB\xBF{}"},
        {"{\"a\":}"},
        {std::string(5000, '[')},
        {std::string(5000, '[') + std::string(5000, ']')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        Json::Value value;
        EXPECT_FALSE(qv::ParseJson(c.text, value));
    }
}

}  // namespace
