/*
 * Checks the HTTP client from end to end: the exact bytes it sends, the events it delivers, and
 * what it does when a transfer fails. Each test starts a loopback server, registers its URL under
 * a session number, submits a request and waits on a collector before it looks at the result. Raw
 * servers give canned replies and record requests, so framing can be compared byte by byte and
 * broken replies can be made at will; a real HTTP server serves the progress test. The callbacks
 * run on the client's threads, so collectors, sinks and handler state have to outlive the requests
 * that use them.
 */
#include "http/QvHttpClient.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <set>
#include <string>

#include "foundation/QvUtf.h"
#include "http/CallbackCollector.h"
#include "http/LoopbackHttpServer.h"
#include "http/RawLoopbackServer.h"
#include "support/ScopedEnv.h"
#include "support/ThreadCount.h"

namespace {

using qvtest::CallbackCollector;
using qvtest::RawLoopbackServer;
using qvtest::RawReply;

// The extra headers are pasted in as they are, so each must end in its own CRLF. The length is
// taken from the body, which makes the reply complete however short its text looks.
std::string Reply(const std::string& strBody, const std::string& strHeaders = "") {
    return "HTTP/1.1 200 OK\r\n" + strHeaders +
           "Content-Length: " + std::to_string(strBody.size()) + "\r\nConnection: close\r\n\r\n" +
           strBody;
}

QvString Q(const std::string& strUtf8) {
    return QvString(strUtf8.c_str(), -1);
}
std::u16string U(const std::string& strUtf8) {
    return qv::Utf8ToUtf16(strUtf8);
}

QvHttpFormData Form(std::initializer_list<std::tuple<const char16_t*, int, std::string>> entries) {
    QvHttpFormData form;
    for (const auto& [szName, nKind, strValue] : entries) {
        // A name that was seen before gets another kind in its existing map, so three entries for
        // "b" become one field with three values. For a new name an empty map is stored first and
        // then looked up again, because the value must go into the stored map.
        QvMap<int, QvString>* pValues = form.Find(QvString(szName));
        if (pValues == nullptr) {
            form.SetAt(QvString(szName), QvMap<int, QvString>());
            pValues = form.Find(QvString(szName));
        }
        pValues->SetAt(nKind, Q(strValue));
    }
    return form;
}

QvArray<QvString> Paths(std::initializer_list<const char16_t*> paths) {
    QvArray<QvString> arr;
    for (const char16_t* szPath : paths)
        arr.Add(QvString(szPath));
    return arr;
}

// The boundary named by a captured request's content type header.
std::string BoundaryOf(const std::string& strRequest) {
    const std::size_t at = strRequest.find("boundary=");
    // Skips the nine characters of "boundary=" and takes the next 16. A longer boundary would be
    // cut here and then fail the comparison of the whole body, and a missing one gives an empty
    // string.
    return at == std::string::npos ? std::string() : strRequest.substr(at + 9, 16);
}

class QvHttpClientTest : public ::testing::Test {
protected:
    // The proxy variables are cleared first, so a proxy set on the test machine cannot draw in the
    // loopback requests. Sessions are left to the tests, as each has its own server.
    void SetUp() override {
        m_env.ClearProxies();
        m_pClient = std::make_unique<QvHttpClient>();
    }
    int Post(int nSession, const char16_t* szPath, const QvHttpFormData& form,
             CallbackCollector& collector, const QvString& strTag = QvString(u"")) {
        return m_pClient->PostFormRequest(nSession, QvString(szPath), QvString(u""), form, strTag,
                                          &CallbackCollector::Callback, &collector);
    }
    int Download(int nSession, const QvArray<QvString>& arrPaths, CallbackCollector& collector) {
        return m_pClient->GetFileDownload(nSession, arrPaths, QvString(u""), QvString(u""),
                                          &CallbackCollector::Callback, &collector);
    }

    qvtest::ScopedEnv m_env;
    std::unique_ptr<QvHttpClient> m_pClient;
};

// Registering sessions, as the window does at start-up, starts no thread: the four workers
// and the dispatcher come with the first request and go with the client.
TEST_F(QvHttpClientTest, TheWorkersStartWithTheFirstRequest) {
    RawLoopbackServer server([](const std::string&) { return Reply("{}"); });
    // The fixture's own client is dropped before the first count. The server already exists at
    // that point, so its threads are part of the baseline and cancel out.
    m_pClient.reset();
    const std::size_t nBefore = qvtest::CountThreads();
    m_pClient = std::make_unique<QvHttpClient>();
    ASSERT_EQ(m_pClient->AddSession(1, Q(server.BaseUrl())), 1);
    ASSERT_TRUE(m_pClient->SetDownloadLimitMb(8));
    EXPECT_EQ(qvtest::CountThreads(), nBefore);

    CallbackCollector collector(CallbackCollector::Data::Text);
    ASSERT_EQ(Post(1, u"appversion", Form({{u"cmd", 0, "appverchk"}}), collector), 0);
    ASSERT_TRUE(collector.WaitFinals(1));
    EXPECT_EQ(qvtest::CountThreads(), nBefore + 5);
    m_pClient.reset();
    EXPECT_TRUE(qvtest::ThreadsSettleAt(nBefore));
}

TEST_F(QvHttpClientTest, AFormPostArrivesByteForByteAndItsReplyIsDecoded) {
    const std::string strReply = "{\"msgcode\":\"0000\",\"msg\":\"\xEC\xB5\x9C\xEC\x8B\xA0\"}";
    RawLoopbackServer server([&](const std::string&) {
        return Reply(strReply, "Content-Type: application/json; charset=utf-8\r\n");
    });
    ASSERT_EQ(m_pClient->AddSession(1, Q(server.BaseUrl())), 1);
    // Holds quotes and multi-byte text, and must appear in the body as the same UTF-8 bytes,
    // neither escaped nor re-encoded.
    const std::string strInput = "{\"appname\":\"\xED\x8A\xB8\xEB\xA1\xA4\",\"ver\":\"1.0\"}";
    CallbackCollector collector(CallbackCollector::Data::Text);
    // The fields are given as input, then cmd, but the body is expected with cmd first: the order
    // comes from the names, not from the caller.
    ASSERT_EQ(Post(1, u"appversion", Form({{u"input", 1, strInput}, {u"cmd", 0, "appverchk"}}),
                   collector),
              0);
    ASSERT_TRUE(collector.WaitFinals(1));

    ASSERT_EQ(server.Requests().size(), 1u);
    const std::string strRequest = server.Requests()[0];
    const std::string b = BoundaryOf(strRequest);
    ASSERT_EQ(b.size(), 16u);
    for (const char c : b)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << b;
    const std::string strBody = "--" + b +
                                "\r\nContent-Disposition: form-data; name=\"cmd\"\r\n\r\n"
                                "appverchk\r\n--" +
                                b + "\r\nContent-Disposition: form-data; name=\"input\"\r\n\r\n" +
                                strInput + "\r\n--" + b + "--\r\n";
    // Compares the whole request, so the order of the headers is fixed and one header more, such
    // as Accept or Expect, fails the test.
    const std::string strExpected =
        "POST /appversion HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) +
        "\r\nUser-Agent: QvHttpClient\r\nContent-Type: multipart/form-data; boundary=" + b +
        "\r\nContent-Length: " + std::to_string(strBody.size()) + "\r\n\r\n" + strBody;
    EXPECT_EQ(strRequest, strExpected);

    const auto finals = collector.Finals();
    // A form post reports request type 1 and, for its text, data type 4. The download test below
    // sees 0 and 3 in the same fields.
    EXPECT_EQ(finals[0].nReqType, 1);
    EXPECT_EQ(finals[0].nDataType, 4);
    EXPECT_EQ(finals[0].strText, U(strReply));
    // Counts UTF-16 units. The two Korean characters in the reply take six bytes in UTF-8 but two
    // units here, so this is four less than the length of the body sent.
    EXPECT_EQ(finals[0].nRecvLen, static_cast<int>(U(strReply).size()));
    EXPECT_EQ(finals[0].strReqInfo,
              U("{\"reqidx\":0,\"baseurl\":\"" + server.BaseUrl() +
                "/appversion\",\"headinfo\":\"\",\"httpconhead\":\"\",\"reqtype\":\"POST\","
                "\"datatype\":\"\",\"onlyreturn\":\"\"}"));
}

TEST_F(QvHttpClientTest, FormBodiesFollowNameAndKindOrder) {
    // The expected body is a function because the boundary is known only once the request has been
    // captured.
    struct Case {
        const char* szName;
        QvHttpFormData form;
        std::string (*expected)(const std::string& b);
    } cases[] = {
        {"no fields", Form({}), [](const std::string& b) { return "\r\n--" + b + "--\r\n"; }},
        {"two kinds of one name, an unused kind, names out of order",
         Form({{u"b", 1, "json"}, {u"b", 7, "never"}, {u"b", 0, "word"}, {u"a", 0, ""}}),
         [](const std::string& b) {
             const std::string d = "Content-Disposition: form-data; name=";
             // The part for "a" comes first and is kept although its value is empty. Then "b"
             // follows twice, kind 0 before kind 1, and its kind 7 leaves no part at all.
             return "--" + b + "\r\n" + d + "\"a\"\r\n\r\n\r\n--" + b + "\r\n" + d +
                    "\"b\"\r\n\r\nword\r\n--" + b + "\r\n" + d + "\"b\"\r\n\r\njson\r\n--" + b +
                    "--\r\n";
         }},
        {"a name that would end its header and start a part of its own",
         Form({{u"x\"\r\n\r\nevil", 0, "v"}}),
         [](const std::string& b) {
             // The quote, CR and LF of the name become %22, %0D and %0A. Left raw, the quote would
             // close the name and the blank line would end the part's header early.
             return "--" + b + "\r\nContent-Disposition: form-data; name=\"x%22%0D%0A%0D%0Aevil\"" +
                    "\r\n\r\nv\r\n--" + b + "--\r\n";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        RawLoopbackServer server([](const std::string&) { return Reply("ok"); });
        // Adding session 1 again points it at this round's server. The client stays the same
        // across the rounds, so the returned index grows and is only checked for not being
        // negative.
        ASSERT_EQ(m_pClient->AddSession(1, Q(server.BaseUrl())), 1);
        CallbackCollector collector(CallbackCollector::Data::Text);
        ASSERT_GE(Post(1, u"", c.form, collector), 0);
        ASSERT_TRUE(collector.WaitFinals(1));
        const std::string strRequest = server.Requests().at(0);
        // An empty path sends the request to the base URL itself.
        EXPECT_EQ(strRequest.rfind("POST / HTTP/1.1\r\n", 0), 0u);
        EXPECT_NE(
            collector.Finals()[0].strReqInfo.find(U("\"baseurl\":\"" + server.BaseUrl() + "\"")),
            std::u16string::npos);
        const std::string strBody = strRequest.substr(strRequest.find("\r\n\r\n") + 4);
        EXPECT_EQ(strBody, c.expected(BoundaryOf(strRequest)));
        // The length has to count the body after encoding. A name grown by percent escapes would
        // otherwise make the server read too little.
        EXPECT_NE(strRequest.find("Content-Length: " + std::to_string(strBody.size()) + "\r\n"),
                  std::string::npos);
    }
}

TEST_F(QvHttpClientTest, TheDescriptorStaysValidJsonForAnyTag) {
    RawLoopbackServer server([](const std::string&) { return Reply("ok"); });
    ASSERT_EQ(m_pClient->AddSession(1, Q(server.BaseUrl())), 1);
    CallbackCollector collector(CallbackCollector::Data::Text);
    // Holds the characters that JSON must escape, namely quote, backslash and line feed, and one
    // outside ASCII. Comparing after a parse proves the round trip without fixing which form of
    // escape is used.
    const QvString strTag(u"say \"hi\"\\\n\u00E9");
    ASSERT_EQ(Post(1, u"x", Form({}), collector, strTag), 0);
    ASSERT_TRUE(collector.WaitFinals(1));
    Json::Value doc;
    Json::Reader reader;
    ASSERT_TRUE(reader.parse(qv::Utf16ToUtf8(collector.Finals()[0].strReqInfo), doc));
    EXPECT_EQ(doc["reqidx"].asInt(), 0);
    EXPECT_EQ(doc["onlyreturn"].asString(), strTag.ToUtf8String());
    EXPECT_EQ(doc["baseurl"].asString(), server.BaseUrl() + "/x");
}

TEST_F(QvHttpClientTest, ADownloadReportsProgressOnlyWhenTheServerSendsALength) {
    std::string strFile(300000, '\0');
    // The pattern runs 0, 7, 14 and so on and repeats only after 251 bytes. As 251 is prime, a
    // lost, doubled or swapped block of a common buffer size changes the content.
    for (std::size_t i = 0; i < strFile.size(); ++i)
        strFile[i] = static_cast<char>(i * 7 % 251);
    qvtest::LoopbackHttpServer server;
    server.Server().Get("/files/setup.bin", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(strFile, "application/octet-stream");
    });
    server.Server().Get("/files/chunked.bin", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream",
                                         [&](std::size_t, httplib::DataSink& sink) {
                                             // Goes out as chunked data with no Content-Length, so
                                             // there is no total from which a percentage could be
                                             // worked out.
                                             sink.write(strFile.data(), strFile.size());
                                             sink.done();
                                             return true;
                                         });
    });
    server.Start();
    ASSERT_EQ(m_pClient->AddSession(3, Q(server.BaseUrl())), 1);

    struct Case {
        const char16_t* szPath;
        bool bProgress;
    } cases[] = {{u"files/setup.bin", true}, {u"files/chunked.bin", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(qv::Utf16ToUtf8(c.szPath));
        CallbackCollector collector(CallbackCollector::Data::Bytes);
        const int nIdx = Download(3, Paths({c.szPath}), collector);
        ASSERT_GE(nIdx, 0);
        ASSERT_TRUE(collector.WaitFinals(1));
        const auto final = collector.Finals()[0];
        EXPECT_EQ(final.nReqType, 0);
        EXPECT_EQ(final.nDataType, 3);
        EXPECT_EQ(final.strBytes, strFile);
        EXPECT_NE(final.strReqInfo.find(u"\"reqtype\":\"GET\",\"datatype\":\"File\""),
                  std::u16string::npos);

        // In a progress event nRecvLen carries a percentage, not a length, and the data pointer is
        // null.
        const auto progress = collector.Progress();
        if (!c.bProgress) {
            EXPECT_TRUE(progress.empty());
            continue;
        }
        // The opening 0 and the closing 100 are both required. Between them the values may repeat
        // but not fall.
        ASSERT_GE(progress.size(), 2u);
        EXPECT_EQ(progress.front().nRecvLen, 0);
        EXPECT_EQ(progress.back().nRecvLen, 100);
        for (std::size_t i = 0; i < progress.size(); ++i) {
            EXPECT_EQ(progress[i].nProgress, 1);
            EXPECT_TRUE(progress[i].bRecvNull);
            EXPECT_EQ(progress[i].strReqInfo, final.strReqInfo);
            if (i > 0) {
                EXPECT_GE(progress[i].nRecvLen, progress[i - 1].nRecvLen);
            }
        }
    }
}

TEST_F(QvHttpClientTest, EveryBrokenTransferIsAFailedAttemptAndNeverAFile) {
    const std::u16string kNoResponse =
        u"{\"lang\":\"kr\", \"msg\":\"Response Data Error!\", \"msgcode\":\"-994\", "
        u"\"nextflag\":\"L\"}";
    const std::string kHead = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    // The last case is complete as HTTP, with a matching Content-Length, and still counts as
    // broken: its body opens an html page and never closes it. For the other cases the framing
    // alone shows the fault.
    struct Case {
        const char* szName;
        RawReply reply;
        std::size_t nRequests;
    } cases[] = {
        {"body shorter than its Content-Length",
         RawReply::Bytes(kHead + "Content-Length: 100\r\n\r\n0123456789"), 3},
        {"chunked body cut before its last chunk",
         RawReply::Bytes(kHead + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n"), 3},
        {"reset without a Content-Length",
         RawReply{{{kHead + "\r\n" + std::string(5000, 'x'), {}}}, RawReply::End::Reset, {}}, 3},
        {"redirect loop",
         RawReply::Bytes("HTTP/1.1 302 Found\r\nLocation: /setup.exe\r\nContent-Length: "
                         "0\r\nConnection: close\r\n\r\n"),
         3 * 11},
        {"cut-off html page", RawReply::Bytes(Reply("<html><body>the rest never came")), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        RawLoopbackServer server([&](const std::string&) { return c.reply; });
        ASSERT_EQ(m_pClient->AddSession(3, Q(server.BaseUrl())), 1);
        CallbackCollector collector(CallbackCollector::Data::Text);
        ASSERT_GE(Download(3, Paths({u"setup.exe"}), collector), 0);
        ASSERT_TRUE(collector.WaitFinals(1));
        EXPECT_EQ(collector.Finals()[0].strText, kNoResponse);
        // Three attempts are made for each download. In the redirect loop one attempt costs 11
        // requests, the first and ten followed redirects, which gives 33.
        EXPECT_EQ(server.Requests().size(), c.nRequests);
    }
}

// Where the installer goes instead of memory; it can be told to refuse bytes.
class RecordingSink final : public IQvHttpDownloadSink {
public:
    // Each new attempt starts the body over, so what a broken attempt has left must be dropped
    // here or the file would hold both pieces.
    bool BeginBody() override {
        ++nBegins;
        strBody.clear();
        return true;
    }
    bool AppendBody(const unsigned char* pData, std::size_t nLen) override {
        // The bytes are kept even when the call then refuses them, so after a refusal strBody
        // shows what was offered and not what was accepted.
        strBody.append(reinterpret_cast<const char*>(pData), nLen);
        return !bRefuse;
    }
    std::string strBody;
    int nBegins = 0;
    bool bRefuse = false;
};

// A download near the download limit must not be held in memory: the body goes to the sink,
// from its first byte again at each attempt, and the callback gets only its length.
TEST_F(QvHttpClientTest, ADownloadIntoASinkHandsTheBodyOverAndOnlyItsLengthToTheCallback) {
    // 300,015 bytes in all. The zero byte would cut the body wherever it was handled as a C
    // string, and the unclosed html tag behind it must not make the file look like a broken page.
    const std::string strFile = std::string(300000, 'f') + '\0' + "<html> not cut";
    // Request 1 is the redirect and request 2 the first fetch of the file, which is the one cut
    // after 1000 bytes.
    int nRequest = 0;
    RawLoopbackServer server([&](const std::string& strRequest) {
        ++nRequest;
        if (strRequest.rfind("GET /setup.exe ", 0) == 0)
            return RawReply::Bytes(
                "HTTP/1.1 302 Found\r\nLocation: /real.exe\r\n"
                "Content-Length: 5\r\nConnection: close\r\n\r\nmoved");
        // The first attempt at the file is cut short, the second is whole.
        if (nRequest == 2)
            return RawReply::Bytes(
                "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(strFile.size()) +
                "\r\nConnection: close\r\n\r\n" + strFile.substr(0, 1000));
        return RawReply::Bytes(Reply(strFile));
    });
    ASSERT_EQ(m_pClient->AddSession(3, Q(server.BaseUrl())), 1);
    RecordingSink sink;
    CallbackCollector collector(CallbackCollector::Data::Bytes);
    // The sink goes in as the last argument, while the collector still gets the events. Both are
    // used by the client's threads until the final event, so they must live at least until the
    // wait below returns.
    ASSERT_GE(m_pClient->GetFileDownload(3, Paths({u"setup.exe"}), QvString(u""), QvString(u""),
                                         &CallbackCollector::Callback, &collector, &sink),
              0);
    ASSERT_TRUE(collector.WaitFinals(1));
    const qvtest::CallbackEvent final = collector.Finals()[0];
    EXPECT_TRUE(final.bRecvNull);
    EXPECT_EQ(final.nRecvLen, static_cast<int>(strFile.size()));
    // Equality also shows that the 1000 bytes of the first attempt and the five-byte body of the
    // redirect are not in the result.
    EXPECT_EQ(sink.strBody, strFile);
    // One call for each attempt at the file itself. The redirect's own body does not begin one.
    EXPECT_EQ(sink.nBegins, 2);
    ASSERT_FALSE(collector.Progress().empty());
    EXPECT_EQ(collector.Progress().back().nRecvLen, 100);
}

TEST_F(QvHttpClientTest, ASinkThatRefusesOrABodyOverTheLimitEndsWithTheErrorDocument) {
    const std::u16string kGrowFailed =
        u"{\"lang\":\"kr\", \"msg\":\"Response Data Error!\", \"msgcode\":\"-995\", "
        u"\"nextflag\":\"L\"}";
    const std::string strFile(2 * 1024 * 1024, 'x');
    RawLoopbackServer server([&](const std::string&) {
        // The chunk size is hexadecimal: 200000 is 2,097,152, the 2 MiB of strFile, and has to
        // change with it. With no Content-Length, the client learns the size only as the bytes
        // come in.
        return RawReply::Bytes(
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n"
            "Connection: close\r\n\r\n200000\r\n" +
            strFile + "\r\n0\r\n\r\n");
    });
    ASSERT_EQ(m_pClient->AddSession(3, Q(server.BaseUrl())), 1);
    for (const bool bRefuse : {true, false}) {
        SCOPED_TRACE(bRefuse ? "the sink refuses" : "over the limit");
        // The limits are chosen so that each round has one possible cause. At 1024 MB the 2 MiB
        // body fits and only the sink can stop it, while at 1 MB the sink accepts and only the
        // limit can.
        ASSERT_TRUE(m_pClient->SetDownloadLimitMb(bRefuse ? 1024 : 1));
        RecordingSink sink;
        sink.bRefuse = bRefuse;
        CallbackCollector collector(CallbackCollector::Data::Text);
        ASSERT_GE(m_pClient->GetFileDownload(3, Paths({u"setup.exe"}), QvString(u""), QvString(u""),
                                             &CallbackCollector::Callback, &collector, &sink),
                  0);
        ASSERT_TRUE(collector.WaitFinals(1));
        EXPECT_EQ(collector.Finals()[0].strText, kGrowFailed);
        // Over the limit, the sink never holds more than 1 << 20 bytes, so the size must be
        // checked before a block is handed on, not after.
        EXPECT_LE(sink.strBody.size(), bRefuse ? strFile.size() : std::size_t{1} << 20);
    }
}

// The request that follows a redirect of the form POST, given the first one's boundary.
TEST_F(QvHttpClientTest, ARedirectedFormPostIsFollowedByCurlsRuleForPost) {
    struct Case {
        const char* szStatus;
        bool bRepeatsPost;
    } cases[] = {{"301 Moved Permanently", false},
                 {"302 Found", false},
                 {"303 See Other", false},
                 {"307 Temporary Redirect", true},
                 {"308 Permanent Redirect", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szStatus);
        RawLoopbackServer server([&](const std::string& strRequest) {
            // Blanks on both sides match the request target of the first request alone; the
            // followed request asks for /new and gets the reply.
            if (strRequest.find(" /old ") != std::string::npos) {
                return "HTTP/1.1 " + std::string(c.szStatus) +
                       "\r\nLocation: /new\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            }
            return Reply("{\"msgcode\":\"0000\"}");
        });
        ASSERT_EQ(m_pClient->AddSession(1, Q(server.BaseUrl())), 1);
        CallbackCollector collector(CallbackCollector::Data::Text);
        ASSERT_GE(Post(1, u"old", Form({{u"cmd", 0, "appverchk"}}), collector), 0);
        ASSERT_TRUE(collector.WaitFinals(1));
        EXPECT_EQ(collector.Finals()[0].strText, u"{\"msgcode\":\"0000\"}");
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 2u);
        const std::string strHost = "Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n";
        if (c.bRepeatsPost) {
            std::string strExpected = requests[0];
            // Only the target differs, so the repeated POST has to carry the same headers,
            // boundary and body. Both strings are nine characters long, and nothing behind them
            // shifts.
            strExpected.replace(0, std::string("POST /old").size(), "POST /new");
            EXPECT_EQ(requests[1], strExpected);
        } else {
            // The followed request turns into a plain GET. The comparison is exact, so a
            // Content-Type or Content-Length left over from the form would fail it.
            EXPECT_EQ(requests[1],
                      "GET /new HTTP/1.1\r\n" + strHost + "User-Agent: QvHttpClient\r\n\r\n");
        }
    }
}

TEST_F(QvHttpClientTest, APathWithBlanksIsSentPercentEncodedAndNamedAsGiven) {
    RawLoopbackServer server([](const std::string&) { return Reply("MZ installer"); });
    ASSERT_EQ(m_pClient->AddSession(3, Q(server.BaseUrl())), 1);
    CallbackCollector collector(CallbackCollector::Data::Bytes);
    // One path with four cases: a blank, a character outside ASCII, a valid escape and a percent
    // sign that starts none.
    ASSERT_GE(Download(3, Paths({u"files/Setup 1.0 \u00FC%20x%zz.exe"}), collector), 0);
    ASSERT_TRUE(collector.WaitFinals(1));
    EXPECT_EQ(collector.Finals()[0].strBytes, "MZ installer");
    ASSERT_EQ(server.Requests().size(), 1u);
    // The blanks become %20 and the non-ASCII letter its UTF-8 bytes %C3%BC. The existing %20 is
    // kept and not encoded twice, while %zz is no valid escape, so its percent sign turns into
    // %25.
    EXPECT_EQ(
        server.Requests()[0].rfind("GET /files/Setup%201.0%20%C3%BC%20x%25zz.exe HTTP/1.1\r\n", 0),
        0u)
        << server.Requests()[0];
    // The descriptor keeps the path as the caller gave it: the receiver names the file by it.
    EXPECT_NE(collector.Finals()[0].strReqInfo.find(u"/files/Setup 1.0 \u00FC%20x%zz.exe\""),
              std::u16string::npos);
}

TEST_F(QvHttpClientTest, AUrlThatCannotBeSentGivesTheCannotBeOpenedDocumentAtOnce) {
    // Port 99999 is above the highest port, 65535, yet the session is accepted. The URL is found
    // unusable only when a request is run, so the failure comes through the callback and not as a
    // return value.
    ASSERT_EQ(m_pClient->AddSession(3, QvString(u"http://127.0.0.1:99999")), 1);
    CallbackCollector collector(CallbackCollector::Data::Text);
    ASSERT_GE(Download(3, Paths({u"setup.exe"}), collector), 0);
    ASSERT_TRUE(collector.WaitFinals(1));
    EXPECT_EQ(collector.Finals()[0].strText,
              u"{\"lang\":\"kr\", \"msg\":\"Response Data Error!\", \"msgcode\":\"-996\", "
              u"\"nextflag\":\"L\"}");
}

TEST_F(QvHttpClientTest, AnUnreachableServerGivesTheNoResponseDocument) {
    ASSERT_EQ(m_pClient->AddSession(
                  1, Q("http://127.0.0.1:" + std::to_string(RawLoopbackServer::ClosedPort()))),
              1);
    CallbackCollector collector(CallbackCollector::Data::Text);
    ASSERT_EQ(Post(1, u"appversion", Form({{u"cmd", 0, "appverchk"}}), collector), 0);
    ASSERT_TRUE(collector.WaitFinals(1));
    EXPECT_EQ(collector.Finals()[0].strText,
              u"{\"lang\":\"kr\", \"msg\":\"Response Data Error!\", \"msgcode\":\"-994\", "
              u"\"nextflag\":\"L\"}");
}

TEST_F(QvHttpClientTest, ARequestThatCannotBeSentDirectlyGoesThroughTheSystemProxy) {
    RawLoopbackServer proxy([](const std::string&) { return Reply("{\"msgcode\":\"0000\"}"); });
    // Set after SetUp has built the client and still expected to work, so the variable must be
    // looked up later than construction.
    m_env.Set("http_proxy", proxy.BaseUrl());
    const std::string strBase =
        "http://127.0.0.1:" + std::to_string(RawLoopbackServer::ClosedPort());
    ASSERT_EQ(m_pClient->AddSession(1, Q(strBase)), 1);
    CallbackCollector collector(CallbackCollector::Data::Text);
    ASSERT_EQ(Post(1, u"appversion", Form({{u"cmd", 0, "appverchk"}}), collector), 0);
    ASSERT_TRUE(collector.WaitFinals(1));
    EXPECT_EQ(collector.Finals()[0].strText, u"{\"msgcode\":\"0000\"}");
    ASSERT_EQ(proxy.Requests().size(), 1u);
    // A request to a proxy names the full URL in its first line, whereas a direct one gives only
    // the path.
    EXPECT_EQ(proxy.Requests()[0].rfind("POST " + strBase + "/appversion HTTP/1.1\r\n", 0), 0u);
}

TEST_F(QvHttpClientTest, SessionsAndPathListsFollowTheirRules) {
    RawLoopbackServer first([](const std::string&) { return Reply("first"); });
    RawLoopbackServer second([](const std::string&) { return Reply("second"); });
    CallbackCollector collector(CallbackCollector::Data::Text);

    // An empty URL registers nothing, so both requests to session 5 fail with -1, and the count of
    // 0 shows that no work item was made for them.
    EXPECT_EQ(m_pClient->AddSession(5, QvString(u"")), -1);
    EXPECT_EQ(Post(5, u"x", Form({}), collector), -1);
    EXPECT_EQ(Download(5, Paths({u"x"}), collector), -1);
    EXPECT_EQ(m_pClient->GetWorkItemCount(), 0);

    ASSERT_EQ(m_pClient->AddSession(1, Q(first.BaseUrl())), 1);
    // The same session number replaces the earlier URL. The reply "second" and the unused first
    // server show that the old one is gone.
    ASSERT_EQ(m_pClient->AddSession(1, Q(second.BaseUrl())), 1);
    ASSERT_EQ(Post(1, u"x", Form({}), collector), 0);
    ASSERT_TRUE(collector.WaitFinals(1));
    EXPECT_EQ(collector.Finals()[0].strText, u"second");
    EXPECT_TRUE(first.Requests().empty());

    CallbackCollector files(CallbackCollector::Data::Bytes);
    // A list without entries is refused before any item is taken, unlike a list whose only entry
    // is empty.
    EXPECT_EQ(Download(1, Paths({}), files), -1);
    // An empty path still takes (and frees) a work item, so the next new index moves on.
    EXPECT_EQ(Download(1, Paths({u""}), files), -1);
    // The post used item 0 and the single empty path item 1. The three entries here take 2, 3 and
    // 4, and the result is 3, the index of the one download that was started, although an empty
    // path follows it.
    EXPECT_EQ(Download(1, Paths({u"", u"file.txt", u""}), files), 3);
    ASSERT_TRUE(files.WaitFinals(1));
    EXPECT_EQ(files.Finals()[0].strBytes, "second");
    EXPECT_EQ(second.Requests().size(), 2u);
    EXPECT_EQ(second.Requests()[1].rfind("GET /file.txt HTTP/1.1\r\n", 0), 0u);
    // Indices 0 to 4: the post, the lone empty path and the three entries of the last list.
    EXPECT_EQ(m_pClient->GetWorkItemCount(), 5);
}

TEST_F(QvHttpClientTest, ARequestWithoutUserDataRunsButReportsNothing) {
    RawLoopbackServer server([](const std::string&) { return Reply("ok"); });
    ASSERT_EQ(m_pClient->AddSession(1, Q(server.BaseUrl())), 1);
    CallbackCollector collector(CallbackCollector::Data::Text);
    // A callback is given, but its user data is null. The request is accepted as usual and takes
    // index 0.
    ASSERT_EQ(m_pClient->PostFormRequest(1, QvString(u"silent"), QvString(u""), Form({}),
                                         QvString(u""), &CallbackCollector::Callback, nullptr),
              0);
    // With no event to wait for, the server's own record is the sign that the request was sent.
    ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(20)));
    // The next request on another item reports; by then the silent one has been served.
    ASSERT_EQ(Post(1, u"loud", Form({}), collector), 1);
    ASSERT_TRUE(collector.WaitFinals(1));
    EXPECT_EQ(collector.Finals().size(), 1u);
    EXPECT_NE(collector.Finals()[0].strReqInfo.find(u"\"reqidx\":1"), std::u16string::npos);
}

// The version check's shape: a reply handler on a worker submits the download.
struct Chain {
    QvHttpClient* pClient = nullptr;
    CallbackCollector collector{CallbackCollector::Data::Text};
    std::atomic<int> nDownloadIdx{-2};

    static void Callback(void* pUserData, int nReqType, int nDataType, const char16_t* szReqInfo,
                         int nReqInfoLen, int nProgress, const unsigned char* pSendData,
                         int nSendLen, const void* pRecvData, int nRecvLen) {
        auto* pSelf = static_cast<Chain*>(pUserData);
        // Only the final text reply submits the download. The download reports to this same
        // function, so without the check on the data type each file would start another one.
        if (nProgress == 0 && nDataType == 4) {
            QvArray<QvString> arrPaths;
            arrPaths.Add(QvString(u"installer.bin"));
            // Runs inside a callback on a client thread, so the call has to return while that
            // thread is still busy with the first request.
            pSelf->nDownloadIdx = pSelf->pClient->GetFileDownload(
                1, arrPaths, QvString(u""), QvString(u""), &Chain::Callback, pSelf);
        }
        // The collector is in text mode, but a file's length counts bytes: the 7 bytes of
        // "payload" read as 7 UTF-16 units would run to 14. A length of 0 keeps the event and
        // skips the data.
        CallbackCollector::Callback(&pSelf->collector, nReqType, nDataType, szReqInfo, nReqInfoLen,
                                    nProgress, pSendData, nSendLen, pRecvData,
                                    nProgress == 0 && nDataType == 3 ? 0 : nRecvLen);
    }
};

TEST_F(QvHttpClientTest, ACallbackCanSubmitTheNextRequestFromItsWorker) {
    RawLoopbackServer server([](const std::string&) { return Reply("payload"); });
    ASSERT_EQ(m_pClient->AddSession(1, Q(server.BaseUrl())), 1);
    Chain chain;
    chain.pClient = m_pClient.get();
    ASSERT_EQ(m_pClient->PostFormRequest(1, QvString(u"appversion"), QvString(u""), Form({}),
                                         QvString(u""), &Chain::Callback, &chain),
              0);
    // The reply handler records its own outcome only after it has submitted the download,
    // whose outcome may come first on another worker.
    ASSERT_TRUE(chain.collector.WaitFinals(2));
    // Item 0 belongs to the form post, and a new item is made while fewer than 257 exist, so the
    // download gets index 1.
    EXPECT_EQ(chain.nDownloadIdx.load(), 1);
    const auto finals = chain.collector.Finals();
    std::multiset<int> kinds;
    for (const auto& event : finals)
        kinds.insert(event.nDataType);
    // A multiset ignores the order of arrival, which is not fixed, but still demands exactly one
    // file and one text outcome.
    EXPECT_EQ(kinds, (std::multiset<int>{3, 4}));
    for (const auto& event : finals)
        EXPECT_NE(event.thread, std::this_thread::get_id());
}

}  // namespace
