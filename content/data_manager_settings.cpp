/*
 * Keeps one settings object for the whole process, which a successful apply overwrites in full and
 * readers see by reference.
 */
#include "content/data_manager_settings.hpp"

#include "engine/http.hpp"
#include "engine/log.hpp"

namespace com::kelvane::glowtide {

namespace {
ConnectivitySettings& InForce() {
  static ConnectivitySettings settings;
  return settings;
}
}  // namespace

bool ApplyConnectivitySettings(const ConnectivitySettings& settings) {
  // The match is exact, so "HTTPS" or an empty scheme is refused.
  if (settings.urlScheme != "http" && settings.urlScheme != "https") {
    engine::log::Error("=>DataManager, unknown URL scheme[" + settings.urlScheme + "]; use http or https");
    return false;
  }
  engine::http::SetDefaultScheme(settings.urlScheme);
  InForce() = settings;
  return true;
}

// The reference is to the live object: a later apply changes what its holder sees.
const ConnectivitySettings& CurrentConnectivitySettings() { return InForce(); }

}  // namespace com::kelvane::glowtide
