// libcurl, loaded when the first request needs it: the window starts without it and the
// libraries it pulls in (TLS, Kerberos, LDAP, SSH, ...), which only the version check uses.
#pragma once

#include <curl/curl.h>

namespace qvhttp {

// The functions of libcurl the client calls, named as curl names them without "curl_".
struct QvCurlLibrary {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_reset) easy_reset = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_cleanup) url_cleanup = nullptr;
    decltype(&::curl_url_get) url_get = nullptr;
    decltype(&::curl_url_set) url_set = nullptr;
    decltype(&::curl_free) free = nullptr;
};

// The functions, with libcurl loaded and initialised by the first call, from any thread; later
// calls only answer. Null when it cannot be loaded: the reason goes to standard error once,
// and every request then ends as one whose session could not be opened.
const QvCurlLibrary* Curl();

}  // namespace qvhttp
