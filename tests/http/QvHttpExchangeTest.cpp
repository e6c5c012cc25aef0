/*
 * Runs QvHttpExchange over loopback sockets and pins what its callers can observe: result codes,
 * decoded text, raw headers and the exact bytes sent. Most tests build a canned reply with
 * WithLength or Response, give it to a local server as a lambda, point an exchange at that server
 * and compare the result of Execute, the getters and the recorded requests with a table. A result
 * of 1 means success and negative values are failures. The fixture clears the proxy settings
 * before each test, so requests go straight to the loopback port unless a test sets a proxy
 * itself.
 */
#include "http/QvHttpExchange.h"

#include <gtest/gtest.h>

#include <string>

#include "http/LoopbackHttpServer.h"
#include "http/RawLoopbackServer.h"
#include "support/ScopedEnv.h"

namespace {

using namespace std::chrono_literals;
using qvtest::RawLoopbackServer;

// The headers must be empty or end in a line break, because the Connection line is appended
// directly after them. On its own this reply names no length, so the body ends where the
// connection closes.
std::string Response(const std::string& strHeaders, const std::string& strBody,
                     const std::string& strStatus = "200 OK") {
    return "HTTP/1.1 " + strStatus + "\r\n" + strHeaders + "Connection: close\r\n\r\n" + strBody;
}

std::string WithLength(const std::string& strHeaders, const std::string& strBody,
                       const std::string& strStatus = "200 OK") {
    // The length is counted from the body, so "abc" yields "Content-Length: 3" and the reply
    // counts as complete.
    return Response(strHeaders + "Content-Length: " + std::to_string(strBody.size()) + "\r\n",
                    strBody, strStatus);
}

QvString Url(const std::string& strUrl) {
    return QvString(strUrl.c_str(), -1);
}

class QvHttpExchangeTest : public ::testing::Test {
protected:
    // A proxy inherited from the machine could answer for a closed port and turn an expected -994
    // into a success.
    void SetUp() override { m_env.ClearProxies(); }
    qvtest::ScopedEnv m_env;
};

TEST_F(QvHttpExchangeTest, DecodesUtf8OnlyForAUtf8CharsetAndStopsAtAZeroByte) {
    // Five bytes that hold two characters: decoding them as UTF-8 gives two code units, while
    // widening each byte gives five, so the two paths can't be confused.
    const std::string kUtf8 = "\xEA\xB0\x80\xC3\xA9";  // U+AC00 U+00E9
    // The name is matched without regard to case but needs its hyphen: "utf8" falls back to one
    // code unit per byte, as does a missing charset. The last body is built with an explicit
    // length of 5 so that its zero byte survives.
    struct Case {
        const char* szContentType;
        std::string strBody;
        std::u16string expected;
    } cases[] = {
        {"Content-Type: text/plain; charset=utf-8\r\n", kUtf8, u"\uAC00\u00E9"},
        {"Content-Type: text/plain; charset=UTF-8\r\n", kUtf8, u"\uAC00\u00E9"},
        {"Content-Type: text/plain; CHARSET=uTf-8\r\n", kUtf8, u"\uAC00\u00E9"},
        {"Content-Type: text/plain; charset=utf8\r\n", kUtf8, u"\u00EA\u00B0\u0080\u00C3\u00A9"},
        {"Content-Type: text/plain\r\n", kUtf8, u"\u00EA\u00B0\u0080\u00C3\u00A9"},
        {"Content-Type: text/plain; charset=iso-8859-1\r\n", "caf\xE9", u"caf\u00E9"},
        {"Content-Type: text/plain; charset=utf-8\r\n", std::string("ab\0cd", 5), u"ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szContentType);
        RawLoopbackServer server(
            [&](const std::string&) { return WithLength(c.szContentType, c.strBody); });
        QvHttpExchange exchange(Url(server.BaseUrl() + "/t"), nullptr);
        ASSERT_EQ(exchange.Execute(u"GET", QvString(u"")), 1);
        EXPECT_EQ(exchange.GetResponseText().View(), c.expected);
        // Counts the bytes off the wire, not the text: the body with the zero byte yields two
        // characters but still reports 5.
        EXPECT_EQ(exchange.GetBytesReceived(), c.strBody.size());
    }
}

TEST_F(QvHttpExchangeTest, CharsetAndLengthKeepTheirValueWhenAResponseNamesNone) {
    int nRequest = 0;
    RawLoopbackServer server([&](const std::string&) {
        // The first reply names both a charset and a length. The second names neither, so nothing
        // but the close ends its body.
        return ++nRequest == 1 ? WithLength("Content-Type: text/plain; charset=utf-8\r\n", "12345")
                               : Response("", "\xC3\xA9\xC3\xA9");
    });
    QvHttpExchange exchange(Url(server.BaseUrl() + "/t"), nullptr);
    ASSERT_EQ(exchange.Execute(u"GET", QvString(u"")), 1);
    EXPECT_EQ(exchange.GetContentLength(), 5u);
    EXPECT_TRUE(exchange.LastResponseHadLength());

    ASSERT_EQ(exchange.Execute(u"GET", QvString(u"")), 1);
    EXPECT_EQ(exchange.GetCharset().View(), u"utf-8");
    // The second reply is decoded with the charset kept from the first: C3 A9 twice becomes two
    // characters, where byte-wise widening would give four.
    EXPECT_EQ(exchange.GetResponseText().View(), u"\u00E9\u00E9");
    EXPECT_EQ(exchange.GetContentLength(), 5u);
    EXPECT_FALSE(exchange.LastResponseHadLength());
    // The kept length is 5 and only 4 bytes came, yet the reply isn't short, because this check
    // looks at the length of the latest response and it had none.
    EXPECT_FALSE(exchange.LastResponseWasShort());
    EXPECT_EQ(exchange.GetBytesReceived(), 4u);
    EXPECT_NE(exchange.GetRawHeaders().Find(u"HTTP/1.1 200 OK\r\n"), -1);
    // The raw headers are replaced by each response rather than appended to, so the first reply's
    // charset line is gone.
    EXPECT_EQ(exchange.GetRawHeaders().Find(u"charset"), -1);
}

TEST_F(QvHttpExchangeTest, HeaderPatternsTakeTheFirstMatchEvenInsideLongerNames) {
    RawLoopbackServer server([](const std::string&) {
        return Response(
            "X-Original-Content-Length: 77\r\nContent-Length: 3\r\n"
            "Content-Type: text/plain; charset=UTF-8\r\nX-Note: charset=latin1\r\n",
            "abc");
    });
    QvHttpExchange exchange(Url(server.BaseUrl() + "/t"), nullptr);
    ASSERT_EQ(exchange.Execute(u"GET", QvString(u"")), 1);
    // The search isn't tied to the start of a header name, so the 77 inside the longer name wins
    // over the real 3 that follows it.
    EXPECT_EQ(exchange.GetContentLength(), 77u);
    EXPECT_EQ(exchange.GetCharset().View(), u"UTF-8");
    // The response's real length still decides whether its body was complete.
    EXPECT_TRUE(exchange.LastResponseHadLength());
    // Three bytes arrived for a declared 3. Measured against the 77 reported above, the same body
    // would look cut off.
    EXPECT_FALSE(exchange.LastResponseWasShort());
    EXPECT_EQ(exchange.GetResponseText().View(), u"abc");
}

TEST_F(QvHttpExchangeTest, AnyStatusWithABodyIsASuccessAndAnEmptyBodyGivesEmptyText) {
    // The HTML body carries its closing tag on purpose: a GET for a page without one is fetched
    // again and ends in -994.
    struct Case {
        const char* szStatus;
        std::string strBody;
    } cases[] = {{"404 Not Found", "<html>no such page</html>"},
                 {"500 Internal Server Error", "broken"},
                 {"200 OK", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szStatus);
        RawLoopbackServer server(
            [&](const std::string&) { return WithLength("", c.strBody, c.szStatus); });
        QvHttpExchange exchange(Url(server.BaseUrl() + "/t"), nullptr);
        EXPECT_EQ(exchange.Execute(u"GET", QvString(u"")), 1);
        EXPECT_EQ(exchange.GetResponseText().ToUtf8String(), c.strBody);
    }
}

TEST_F(QvHttpExchangeTest, ACutOffHtmlPageIsFetchedThreeTimesForGetOnly) {
    // A body that opens an html tag in any case and lacks the closing one is treated as cut off,
    // even though its Content-Length was met. GET then tries three times in all and gives -994.
    // Plain text has no tag to miss, and POST accepts the same cut page after one request.
    struct Case {
        const char16_t* szVerb;
        std::string strBody;
        int nResult;
        std::size_t nRequests;
    } cases[] = {
        {u"GET", "<HTML><body>cut he", -994, 3},
        {u"GET", "<html><body>whole</BODY></Html>", 1, 1},
        {u"GET", "no markup at all", 1, 1},
        {u"POST", "<html><body>cut he", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strBody);
        RawLoopbackServer server([&](const std::string&) { return WithLength("", c.strBody); });
        QvHttpExchange exchange(Url(server.BaseUrl() + "/page"), nullptr);
        EXPECT_EQ(exchange.Execute(c.szVerb, QvString(u"")), c.nResult);
        EXPECT_EQ(server.Requests().size(), c.nRequests);
    }
}

TEST_F(QvHttpExchangeTest, FailuresBeforeARequestGiveTheirCodes) {
    // Nothing listens on this port, so a connection attempt is refused at once.
    const std::string strRefused =
        "http://127.0.0.1:" + std::to_string(RawLoopbackServer::ClosedPort());
    // An empty URL, an unsupported verb and a URL that isn't usable http each have their own code.
    // PATCH gives -998 where GET to the same address gives -994, so the verb is checked before
    // connecting. Lower-case "post" also reaches the connection, so case doesn't matter.
    struct Case {
        std::string strUrl;
        const char16_t* szVerb;
        int nResult;
    } cases[] = {
        {"", u"GET", -999},
        {strRefused + "/x", u"PATCH", -998},
        {"not a url", u"GET", -996},
        {"ftp://127.0.0.1:21/file", u"GET", -996},
        {"file:///etc/passwd", u"GET", -996},
        {strRefused + "/x", u"GET", -994},
        {strRefused + "/x", u"post", -994},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strUrl);
        QvHttpExchange exchange(Url(c.strUrl), nullptr);
        EXPECT_EQ(exchange.Execute(c.szVerb, QvString(u"")), c.nResult);
    }
}

TEST_F(QvHttpExchangeTest, SendsTheVerbInCapitalsWithTheStoredBodyAndOnlyTheNamedHeaders) {
    RawLoopbackServer server([](const std::string&) { return WithLength("", "ok"); });
    QvHttpExchange exchange(Url(server.BaseUrl() + "/submit"), nullptr);
    const std::string body = "a=1";
    // A null pointer with a length of 3 is refused rather than stored.
    EXPECT_FALSE(exchange.SetBody(nullptr, 3));
    ASSERT_TRUE(exchange.SetBody(reinterpret_cast<const unsigned char*>(body.data()), 3));
    EXPECT_TRUE(exchange.SetHeaders(QvString(u"X-One: 1\r\nX-Two: 2")));
    ASSERT_EQ(exchange.Execute(u"post", QvString(u"X-Block: b\r\nX-Evil: v\rInjected: yes")), 1);

    // The request is compared whole, so an added, missing or reordered header fails the test. The
    // headers stored by SetHeaders come before those passed to Execute, and each block gets its
    // final line break although neither was given one.
    const std::string expected =
        "POST /submit HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) +
        "\r\nUser-Agent: QvHttpClient\r\nX-One: 1\r\nX-Two: 2\r\n"
        "X-Block: b\r\nX-Evil: v\r\nInjected: yes\r\n"
        "Content-Length: 3\r\n\r\na=1";
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0], expected);

    // Pointing the exchange at another URL drops the body.
    exchange.SetUrl(Url(server.BaseUrl() + "/other"));
    ASSERT_EQ(exchange.Execute(u"POST", QvString(u"")), 1);
    ASSERT_EQ(server.Requests().size(), 2u);
    // A POST without a body still states a length of 0.
    EXPECT_NE(server.Requests()[1].find("Content-Length: 0\r\n\r\n"), std::string::npos);
    // The request ends with the blank line after its headers, so no byte of the old "a=1" follows.
    EXPECT_EQ(server.Requests()[1].substr(server.Requests()[1].size() - 4), "\r\n\r\n");
}

TEST_F(QvHttpExchangeTest, FollowsRedirectsAndKeepsTheFinalResponse) {
    qvtest::LoopbackHttpServer server;
    // set_redirect answers with 302 by default, which is the status searched for below.
    server.Server().Get(
        "/old", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/new"); });
    server.Server().Get("/new", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("moved here", "text/plain; charset=utf-8");
    });
    server.Start();
    QvHttpExchange exchange(Url(server.BaseUrl() + "/old"), nullptr);
    ASSERT_EQ(exchange.Execute(u"GET", QvString(u"")), 1);
    EXPECT_EQ(exchange.GetResponseText().View(), u"moved here");
    EXPECT_EQ(exchange.GetRawHeaders().Find(u"302"), -1);
    // The length is that of "moved here", 10 characters, and not that of the redirect.
    EXPECT_EQ(exchange.GetContentLength(), 10u);
}

TEST_F(QvHttpExchangeTest, FallsBackOnTheSystemProxyWhenTheDirectSendFails) {
    RawLoopbackServer proxy([](const std::string&) { return WithLength("", "via proxy"); });
    const std::string strTarget =
        "http://127.0.0.1:" + std::to_string(RawLoopbackServer::ClosedPort()) + "/file.bin";
    // The target port is closed, so the direct send must fail first, and only the proxy can supply
    // the body expected below.
    m_env.Set("http_proxy", proxy.BaseUrl());

    QvHttpExchange exchange(Url(strTarget), nullptr);
    ASSERT_EQ(exchange.Execute(u"GET", QvString(u"")), 1);
    EXPECT_EQ(exchange.GetResponseText().View(), u"via proxy");
    ASSERT_EQ(proxy.Requests().size(), 1u);
    // A proxy is asked with the full URL in the request line, where a direct request carries only
    // the path. Searching backwards from position 0 makes this a prefix test.
    EXPECT_EQ(proxy.Requests()[0].rfind("GET " + strTarget + " HTTP/1.1\r\n", 0), 0u);

    // A host on the bypass list is never sent through the proxy.
    m_env.Set("no_proxy", "127.0.0.1");
    QvHttpExchange bypassed(Url(strTarget), nullptr);
    EXPECT_EQ(bypassed.Execute(u"GET", QvString(u"")), -994);
    // The count still stands at 1 from the first exchange, so the failed direct send wasn't
    // retried through the proxy.
    EXPECT_EQ(proxy.Requests().size(), 1u);
}

TEST(QvHttpExchangeErrorDocumentTest, IsTheServerStyleReplyOfEachCode) {
    // Codes -994 to -996 share one message and differ only in msgcode. A code outside the table of
    // errors, such as -993, and the success value 1 both give an empty document.
    struct Case {
        int nCode;
        const char16_t* szDoc;
    } cases[] = {
        {-999,
         u"{\"lang\":\"kr\", \"msg\":\"URL Not Found!\", \"msgcode\":\"-999\", "
         u"\"nextflag\":\"L\"}"},
        {-998,
         u"{\"lang\":\"kr\", \"msg\":\"Request Parameter Error!\", \"msgcode\":\"-998\", "
         u"\"nextflag\":\"L\"}"},
        {-997,
         u"{\"lang\":\"kr\", \"msg\":\"URL Open Error!\", \"msgcode\":\"-997\", "
         u"\"nextflag\":\"L\"}"},
        {-996,
         u"{\"lang\":\"kr\", \"msg\":\"Response Data Error!\", \"msgcode\":\"-996\", "
         u"\"nextflag\":\"L\"}"},
        {-995,
         u"{\"lang\":\"kr\", \"msg\":\"Response Data Error!\", \"msgcode\":\"-995\", "
         u"\"nextflag\":\"L\"}"},
        {-994,
         u"{\"lang\":\"kr\", \"msg\":\"Response Data Error!\", \"msgcode\":\"-994\", "
         u"\"nextflag\":\"L\"}"},
        {-993, u""},
        {1, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nCode);
        EXPECT_EQ(QvHttpExchange::GetErrorDocument(c.nCode).View(), std::u16string_view(c.szDoc));
    }
}

}  // namespace
