/*
 * Looks up the proxy and the bypass list in the process environment on each call, taking the first
 * name that holds a value.
 */
#include "http/QvSystemProxy.h"

#include <cstdlib>
#include <initializer_list>

namespace {

std::string FirstSet(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset: with https_proxy="" the search goes on to
        // HTTPS_PROXY.
        if (value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

}  // namespace

QvSystemProxy QvSystemProxy::ForScheme(const std::string& strScheme) {
    QvSystemProxy proxy;
    if (strScheme == "https") {
        proxy.strProxy = FirstSet({"https_proxy", "HTTPS_PROXY"});
    } else if (strScheme == "http") {
        proxy.strProxy = FirstSet({"http_proxy"});
    }
    proxy.strBypass = FirstSet({"no_proxy", "NO_PROXY"});
    return proxy;
}
