/*
 * Finds libcurl's functions at run time with dlopen and dlsym and hands them out through one
 * shared table. LoadCurl runs the search once and fills the table; until it succeeds, the pointers
 * Curl hands out are all null. The result, good or bad, holds for the rest of the process.
 */
#include "curl_library.hpp"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "engine/log.hpp"

namespace engine::http::detail {

namespace {
// The ABI the header's functions belong to.
constexpr const char* kCurlLibrary = "libcurl.so.4";

CurlLibrary g_curl;
bool g_loaded = false;

// F comes from the slot, whose type the curl header declares, so the cast gives the matching
// signature.
template <typename F>
bool Bind(void* library, const char* name, F& slot) {
  slot = reinterpret_cast<F>(dlsym(library, name));
  if (slot) return true;
  log::Error(std::string("http: ") + kCurlLibrary + " has no " + name);
  return false;
}
}  // namespace

bool LoadCurl() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Never closed: handles and the global state live until the process ends.
    void* library = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* why = dlerror();
      log::Error(std::string("http: cannot load ") + kCurlLibrary + ": " + (why ? why : "unknown error"));
      return;
    }
    // Filled aside and copied only when complete, so the shared table never holds part of the
    // functions. The && chain stops at the first missing name, so just that one is logged.
    CurlLibrary c;
    g_loaded = Bind(library, "curl_global_init", c.global_init) && Bind(library, "curl_easy_init", c.easy_init) &&
               Bind(library, "curl_easy_cleanup", c.easy_cleanup) && Bind(library, "curl_easy_reset", c.easy_reset) &&
               Bind(library, "curl_easy_setopt", c.easy_setopt) && Bind(library, "curl_easy_getinfo", c.easy_getinfo) &&
               Bind(library, "curl_easy_strerror", c.easy_strerror) && Bind(library, "curl_multi_init", c.multi_init) &&
               Bind(library, "curl_multi_cleanup", c.multi_cleanup) &&
               Bind(library, "curl_multi_add_handle", c.multi_add_handle) &&
               Bind(library, "curl_multi_remove_handle", c.multi_remove_handle) &&
               Bind(library, "curl_multi_perform", c.multi_perform) && Bind(library, "curl_multi_poll", c.multi_poll) &&
               Bind(library, "curl_multi_info_read", c.multi_info_read);
    if (g_loaded) g_curl = c;
  });
  return g_loaded;
}

const CurlLibrary& Curl() { return g_curl; }

}  // namespace engine::http::detail
