#pragma once
// libcurl, loaded the first time a request is made: its chain of libraries (TLS, SSH, LDAP, Kerberos, IDN and
// more) is most of what starting the program would otherwise load, and a session that never fetches anything
// never needs it.
#include <curl/curl.h>

namespace engine::http::detail {

struct CurlLibrary {
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_reset) easy_reset = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_multi_init) multi_init = nullptr;
  decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&::curl_multi_perform) multi_perform = nullptr;
  decltype(&::curl_multi_poll) multi_poll = nullptr;
  decltype(&::curl_multi_info_read) multi_info_read = nullptr;
};

// Loads the library once; false (logged once) when it or one of its functions is missing.
bool LoadCurl();
// The loaded library's functions; only after LoadCurl gave true.
const CurlLibrary& Curl();

}  // namespace engine::http::detail
