#pragma once
// Settings of the run for the downloads: the two addresses the connectivity
// probe asks, and the scheme that completes protocol-relative addresses
// ("//host/path"). No host is built in: with no address set, the probe
// reports no connection.
#include <string>

namespace com::kelvane::glowtide {

struct ConnectivitySettings {
  std::string probePrimary;
  std::string probeFallback;
  std::string urlScheme = "https";
};

// Makes `settings` the ones in force and gives the HTTP layer its default
// scheme. False, logged, with nothing changed, for a scheme other than
// "http" or "https".
bool ApplyConnectivitySettings(const ConnectivitySettings& settings);
const ConnectivitySettings& CurrentConnectivitySettings();

}  // namespace com::kelvane::glowtide
