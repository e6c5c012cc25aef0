/*
 * Binds the libcurl functions by name at run time and sets up curl's global state before the table
 * is handed out. Curl gives BindAndInitialise to the loader; it fills the table through BindAll
 * and then starts curl, and false from either step reports the load as failed.
 */
#include "http/QvCurlLibrary.h"

#include <string>

#include "platform/SharedLibrary.h"

namespace qvhttp {

namespace {

// The soname of the library's ABI, as a program linked to it would record it.
constexpr const char* kCurlLibrary = "libcurl.so.4";

bool BindAll(void* pLibrary, QvCurlLibrary& curl, std::string& error) {
    using qv::platform::BindLibraryFunction;
    // The chain stops at the first name that cannot be bound and leaves the later pointers null,
    // so a table is usable only after true. A function added to QvCurlLibrary needs its line here
    // too.
    return BindLibraryFunction(pLibrary, "curl_global_init", curl.global_init, error) &&
           BindLibraryFunction(pLibrary, "curl_easy_init", curl.easy_init, error) &&
           BindLibraryFunction(pLibrary, "curl_easy_cleanup", curl.easy_cleanup, error) &&
           BindLibraryFunction(pLibrary, "curl_easy_reset", curl.easy_reset, error) &&
           BindLibraryFunction(pLibrary, "curl_easy_setopt", curl.easy_setopt, error) &&
           BindLibraryFunction(pLibrary, "curl_easy_getinfo", curl.easy_getinfo, error) &&
           BindLibraryFunction(pLibrary, "curl_easy_perform", curl.easy_perform, error) &&
           BindLibraryFunction(pLibrary, "curl_slist_append", curl.slist_append, error) &&
           BindLibraryFunction(pLibrary, "curl_slist_free_all", curl.slist_free_all, error) &&
           BindLibraryFunction(pLibrary, "curl_url", curl.url, error) &&
           BindLibraryFunction(pLibrary, "curl_url_cleanup", curl.url_cleanup, error) &&
           BindLibraryFunction(pLibrary, "curl_url_get", curl.url_get, error) &&
           BindLibraryFunction(pLibrary, "curl_url_set", curl.url_set, error) &&
           BindLibraryFunction(pLibrary, "curl_free", curl.free, error);
}

// The functions, and curl's global state set up once before the first handle.
bool BindAndInitialise(void* pLibrary, QvCurlLibrary& curl, std::string& error) {
    // The order matters: global_init is itself one of the bound pointers, so it may be called only
    // once BindAll has succeeded.
    return BindAll(pLibrary, curl, error) && curl.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

}  // namespace

const QvCurlLibrary* Curl() {
    return qv::platform::LoadLibraryOnce<QvCurlLibrary>(kCurlLibrary, "no web request can be sent",
                                                        &BindAndInitialise);
}

}  // namespace qvhttp
