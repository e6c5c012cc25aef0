/*
 * Decides which statuses are followed and derives the next request from the one just answered.
 * FollowRedirect works on a copy, so the caller's request stays as it was, and a chain is walked
 * by passing each result back in. The body is shared by pointer and must outlive every request of
 * the chain.
 */
#include "http/QvHttpRequest.h"

#include <algorithm>
#include <string_view>

#include "http/QvHttpUrl.h"

namespace qvhttp {

namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A line without a colon is compared as a whole, since substr then gets npos as its length.
// lowerName must already be in lower case.
bool IsHeaderNamed(const std::string& strLine, std::string_view lowerName) {
    const std::string_view name = std::string_view(strLine).substr(0, strLine.find(':'));
    return name.size() == lowerName.size() &&
           std::equal(name.begin(), name.end(), lowerName.begin(),
                      [](char a, char b) { return LowerAscii(a) == b; });
}

void DropHeaders(std::vector<std::string>& arrLines,
                 std::initializer_list<std::string_view> lowerNames) {
    std::erase_if(arrLines, [lowerNames](const std::string& strLine) {
        return std::any_of(lowerNames.begin(), lowerNames.end(),
                           [&](std::string_view name) { return IsHeaderNamed(strLine, name); });
    });
}

}  // namespace

bool IsFollowedRedirect(int nStatus) {
    // 304 and 305 are no redirects to follow, as in curl.
    return nStatus >= 300 && nStatus < 400 && nStatus != 304 && nStatus != 305;
}

std::optional<QvHttpRequest> FollowRedirect(const QvHttpRequest& from, int nStatus,
                                            const std::string& strTarget, bool bSecureOnly) {
    const auto target = SplitUrl(EncodeUrlForWire(strTarget));
    if (!target || (bSecureOnly && target->strScheme != "https"))
        return std::nullopt;
    QvHttpRequest next = from;
    next.strUrl = target->strUrl;
    next.strOrigin = target->strOrigin;
    const bool bBecomesGet =
        nStatus == 303 || ((nStatus == 301 || nStatus == 302) && from.strVerb == "POST");
    if (bBecomesGet && from.strVerb != "GET") {
        next.strVerb = "GET";
        next.pBody = nullptr;
        DropHeaders(next.arrHeaderLines, {"content-type", "content-length"});
    }
    // Headers dropped here stay dropped on later hops, even if one leads back to the first origin,
    // because each request is copied from the one before.
    if (next.strOrigin != from.strOrigin)
        DropHeaders(next.arrHeaderLines, {"authorization", "cookie"});
    return next;
}

}  // namespace qvhttp
