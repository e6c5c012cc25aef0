/*
 * Checks the two steps that prepare a URL for sending: escaping the bytes that must not travel
 * raw, and splitting out a normalised origin. Both run from tables, the first giving the exact
 * output, the second whether there is a result and which origin it holds.
 */
#include "http/QvHttpUrl.h"

#include <gtest/gtest.h>

namespace {

TEST(QvHttpUrlTest, EncodesWhatAUrlCannotCarryRawAndNothingElse) {
    // Escaping goes byte by byte with upper-case hex, so the UTF-8 pair C3 BC becomes %C3%BC. A %
    // is kept only before two hex digits: %20 stays, %zz becomes %25zz and a final %2 becomes
    // %252.
    struct Case {
        const char* szUrl;
        const char* szExpected;
    } cases[] = {
        {"http://h:8080/files/Setup 1.0.exe", "http://h:8080/files/Setup%201.0.exe"},
        {"http://h/\xC3\xBC\xE4\xB8\xAD", "http://h/%C3%BC%E4%B8%AD"},
        {"http://h/a\"b<c>d\\e^f`g{h|i}j\x01k\x7Fl",
         "http://h/a%22b%3Cc%3Ed%5Ce%5Ef%60g%7Bh%7Ci%7Dj%01k%7Fl"},
        // An existing escape stays; a lone % is escaped itself.
        {"http://h/Setup%201.0.exe", "http://h/Setup%201.0.exe"},
        {"http://h/100%/x%4/%zz%2", "http://h/100%25/x%254/%25zz%252"},
        {"http://h/p?q=a b&r=%41#frag ment", "http://h/p?q=a%20b&r=%41#frag%20ment"},
        // Reserved characters keep their meaning.
        {"http://h/a/b;c=d,e+f(g)h!i$j'k*l@m:n[o]p~q",
         "http://h/a/b;c=d,e+f(g)h!i$j'k*l@m:n[o]p~q"},
        // The authority is not touched: a host that cannot be sent stays so.
        {"http://bad host/x y", "http://bad host/x%20y"},
        {"http://h", "http://h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szUrl);
        const std::string strEncoded = qvhttp::EncodeUrlForWire(c.szUrl);
        EXPECT_EQ(strEncoded, c.szExpected);
        // Encoding twice must change nothing: a second pass may not turn %20 into %2520.
        EXPECT_EQ(qvhttp::EncodeUrlForWire(strEncoded), strEncoded);
    }
}

TEST(QvHttpUrlTest, SplitsOnlyCompleteHttpUrlsThatCanBeSent) {
    struct Case {
        const char* szUrl;
        bool bSplits;
        const char* szOrigin;
    } cases[] = {
        {"http://127.0.0.1:8080/a%20b", true, "http://127.0.0.1:8080"},
        {"HTTPS://Example.COM/x", true, "https://example.com:443"},
        {"http://Host/x", true, "http://host:80"},
        {"http://127.0.0.1:99999/x", false, ""},
        {"http://bad host/x", false, ""},
        {"ftp://127.0.0.1/x", false, ""},
        {"file:///etc/passwd", false, ""},
        {"not a url", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szUrl);
        const auto parts = qvhttp::SplitUrl(c.szUrl);
        ASSERT_EQ(parts.has_value(), c.bSplits);
        if (parts) {
            // Rejected rows carry an empty szOrigin that is never compared.
            EXPECT_EQ(parts->strOrigin, c.szOrigin);
        }
    }
}

}  // namespace
