// One request as it goes out, and the request a followed redirect makes of it.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct QvHttpRequest {
    std::string strVerb;  // in capitals
    std::string strUrl;   // percent-encoded, as curl sends it
    std::string strOrigin;
    std::vector<std::string> arrHeaderLines;
    // Written after the request by every verb but GET (and a DELETE without one); not owned.
    const std::vector<unsigned char>* pBody = nullptr;

    bool SendsBody() const {
        return strVerb != "GET" && !(strVerb == "DELETE" && (pBody == nullptr || pBody->empty()));
    }
};

namespace qvhttp {

// True for a status that is followed when its response names a Location.
bool IsFollowedRedirect(int nStatus);

// The request that follows a redirect with nStatus to strTarget: a POST answered with 301, 302
// or 303 (and any request answered with 303) becomes a GET without the body and without its
// Content-Type and Content-Length lines, as curl does it; 307 and 308 repeat the request as it
// was. Credentials never go to another origin. None when the target is no URL that may be
// followed: not http or https, or plain HTTP after a secure request.
std::optional<QvHttpRequest> FollowRedirect(const QvHttpRequest& from, int nStatus,
                                            const std::string& strTarget, bool bSecureOnly);

}  // namespace qvhttp
