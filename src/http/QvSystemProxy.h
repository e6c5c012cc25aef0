// The system's proxy configuration for a URL scheme, read from the usual environment variables.
#pragma once

#include <string>

struct QvSystemProxy {
    std::string strProxy;   // empty when no proxy is configured for the scheme
    std::string strBypass;  // hosts reached directly, as no_proxy lists them

    // Only the lower-case http_proxy counts for plain HTTP: a request header can set the
    // upper-case name in some server environments.
    static QvSystemProxy ForScheme(const std::string& strScheme);
};
