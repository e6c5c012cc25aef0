/*
 * Checks how a POST request with a form body is carried over a redirect and which statuses count
 * as redirects. One builder supplies a request with a fixed mix of headers; the tests pass it to
 * FollowRedirect with a status, a target and a flag, then inspect the request that comes back or
 * its absence.
 */
#include "http/QvHttpRequest.h"

#include <gtest/gtest.h>

namespace {

QvHttpRequest FormPost(const std::vector<unsigned char>& body) {
    QvHttpRequest request;
    request.strVerb = "POST";
    request.strUrl = "http://127.0.0.1:7530/appversion";
    request.strOrigin = "http://127.0.0.1:7530";
    // Two lines describe the body, two carry credentials and one is neutral, so a test can tell
    // which group was dropped. The lower-case content-length requires name matching that ignores
    // case.
    request.arrHeaderLines = {"Content-Type: multipart/form-data; boundary=B", "X-Keep: 1",
                              "Authorization: Basic eA==", "content-length: 3", "Cookie: c=1"};
    // Only a pointer is stored, so the caller's vector must outlive the request; a temporary
    // passed in here would leave it dangling.
    request.pBody = &body;
    return request;
}

TEST(QvHttpRequestTest, ARedirectKeepsOrDropsTheBodyByItsStatus) {
    const std::vector<unsigned char> body = {'a', '=', '1'};
    struct Case {
        int nStatus;
        const char* szVerb;
        bool bKeepsBody;
    } cases[] = {{301, "GET", false},
                 {302, "GET", false},
                 {303, "GET", false},
                 {307, "POST", true},
                 {308, "POST", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nStatus);
        const auto next =
            qvhttp::FollowRedirect(FormPost(body), c.nStatus, "http://127.0.0.1:7530/b", false);
        ASSERT_TRUE(next.has_value());
        EXPECT_EQ(next->strVerb, c.szVerb);
        EXPECT_EQ(next->strUrl, "http://127.0.0.1:7530/b");
        EXPECT_EQ(next->SendsBody(), c.bKeepsBody);
        const std::vector<std::string> kAll = FormPost(body).arrHeaderLines;
        const std::vector<std::string> kWithoutForm = {"X-Keep: 1",
                                                       "Authorization: Basic eA==", "Cookie: c=1"};
        // The target has the same origin, so the credentials survive in each row; the two body
        // headers go when the verb becomes GET. The order of the lines is compared too.
        EXPECT_EQ(next->arrHeaderLines, c.bKeepsBody ? kAll : kWithoutForm);
    }
}

TEST(QvHttpRequestTest, CredentialsStayWithTheirOriginAndSecureRequestsStaySecure) {
    const std::vector<unsigned char> body = {'x'};
    // Only the port differs, 8080 against 7530, and that is enough to lose Authorization and
    // Cookie, while 307 keeps the body headers.
    const auto other =
        qvhttp::FollowRedirect(FormPost(body), 307, "http://127.0.0.1:8080/b", false);
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->arrHeaderLines,
              (std::vector<std::string>{"Content-Type: multipart/form-data; boundary=B",
                                        "X-Keep: 1", "content-length: 3"}));

    // With the last argument true an http target yields no request; ftp yields none even when it
    // is false.
    EXPECT_FALSE(qvhttp::FollowRedirect(FormPost(body), 302, "http://h/x", true).has_value());
    EXPECT_TRUE(qvhttp::FollowRedirect(FormPost(body), 302, "https://h/x", true).has_value());
    EXPECT_FALSE(qvhttp::FollowRedirect(FormPost(body), 302, "ftp://h/x", false).has_value());
}

TEST(QvHttpRequestTest, OnlyRedirectStatusesAreFollowed) {
    for (const int nStatus : {300, 301, 302, 303, 307, 308})
        EXPECT_TRUE(qvhttp::IsFollowedRedirect(nStatus)) << nStatus;
    // 304 and 305 show that a plain check for 300 to 399 would not do.
    for (const int nStatus : {200, 204, 304, 305, 400, 404})
        EXPECT_FALSE(qvhttp::IsFollowedRedirect(nStatus)) << nStatus;
}

}  // namespace
