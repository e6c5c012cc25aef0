// Request URLs as they go on the wire: percent-encoding of what a URL cannot carry raw, and the
// split into the parts the exchange needs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qvhttp {

struct QvHttpUrlParts {
    std::string strUrl;     // the whole URL as curl sends it
    std::string strScheme;  // "http" or "https"
    std::string strOrigin;  // scheme, host and port, lower case
};

// Percent-encodes every byte after the authority that a URL cannot carry raw: blanks and other
// controls, bytes beyond ASCII, the characters "<>\^`{|} and a % that starts no %XX escape.
// Existing escapes stay as they are, so a second encoding changes nothing.
std::string EncodeUrlForWire(std::string_view url);

// The parts of a complete http or https URL; none for anything else or a URL that cannot be
// sent.
std::optional<QvHttpUrlParts> SplitUrl(const std::string& strUrl);

}  // namespace qvhttp
