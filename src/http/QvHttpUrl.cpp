/*
 * Prepares URLs for curl: it escapes the bytes a URL cannot carry raw, and has curl's URL parser
 * take an address apart. EncodeUrlForWire copies everything up to the path untouched and works
 * byte by byte from there on. SplitUrl accepts only http and https, and returns either every part
 * or none. What curl allocates sits in unique_ptrs whose deleters call back through Curl(), so
 * each early return frees it.
 */
#include "http/QvHttpUrl.h"

#include <algorithm>
#include <memory>

#include "http/QvCurlLibrary.h"

namespace qvhttp {

namespace {

struct CurlUrlDeleter {
    void operator()(CURLU* p) const { Curl()->url_cleanup(p); }
};

struct CurlTextDeleter {
    void operator()(char* p) const { Curl()->free(p); }
};
using CurlText = std::unique_ptr<char, CurlTextDeleter>;

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool NeedsEncoding(unsigned char c) {
    if (c <= 0x20 || c >= 0x7F)
        return true;
    return std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) != std::string_view::npos;
}

// Both hex digits must lie inside the text: in "a%4" the % is at 1 and 1 + 2 is not below 3, so it
// counts as a bare %.
bool StartsEscape(std::string_view text, std::size_t at) {
    return at + 2 < text.size() && IsHexDigit(text[at + 1]) && IsHexDigit(text[at + 2]);
}

// Where the path begins: after "scheme://authority", or at once for a text without a scheme.
std::size_t PathStart(std::string_view url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return 0;
    return std::min(url.find_first_of("/?#", scheme + 3), url.size());
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), LowerAscii);
    return text;
}

CurlText GetPart(CURLU* pUrl, CURLUPart part, unsigned int nFlags = 0) {
    char* pText = nullptr;
    if (Curl()->url_get(pUrl, part, &pText, nFlags) != CURLUE_OK)
        return nullptr;
    return CurlText(pText);
}

}  // namespace

std::string EncodeUrlForWire(std::string_view url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::size_t start = PathStart(url);
    std::string out(url.substr(0, start));
    out.reserve(url.size());
    for (std::size_t i = start; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        // "/a b%zz" becomes "/a%20b%25zz", while "%20" passes through unchanged.
        if (NeedsEncoding(c) || (c == '%' && !StartsEscape(url, i))) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::optional<QvHttpUrlParts> SplitUrl(const std::string& strUrl) {
    if (Curl() == nullptr)
        return std::nullopt;
    std::unique_ptr<CURLU, CurlUrlDeleter> url(Curl()->url());
    if (!url || Curl()->url_set(url.get(), CURLUPART_URL, strUrl.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    const CurlText scheme = GetPart(url.get(), CURLUPART_SCHEME);
    const CurlText whole = GetPart(url.get(), CURLUPART_URL);
    const CurlText host = GetPart(url.get(), CURLUPART_HOST);
    const CurlText port = GetPart(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !whole || !host || !port)
        return std::nullopt;
    QvHttpUrlParts parts;
    parts.strScheme = Lower(scheme.get());
    if (parts.strScheme != "http" && parts.strScheme != "https")
        return std::nullopt;
    parts.strUrl = whole.get();
    parts.strOrigin = parts.strScheme + "://" + Lower(host.get()) + ":" + port.get();
    return parts;
}

}  // namespace qvhttp
