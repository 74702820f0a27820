/*
 * Checks how ParseOptions reads the download options: a value may follow its option as the next
 * argument or after "=", and an option not given stays unset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.hpp"

namespace {

using com::kelvane::glowtide::app::ParseOptions;

TEST(DownloadOptions, ProbeAddressesAndSchemeAreTakenAsGiven) {
  std::string error;
  const auto options = ParseOptions(
      {"--probe-primary", "http://127.0.0.1:1/a", "--probe-fallback=http://127.0.0.1:2/b", "--url-scheme", "http"},
      error);
  ASSERT_TRUE(options.has_value()) << error;
  EXPECT_EQ(options->probePrimary, "http://127.0.0.1:1/a");
  EXPECT_EQ(options->probeFallback, "http://127.0.0.1:2/b");
  EXPECT_EQ(options->urlScheme, "http");

  const auto none = ParseOptions({}, error);
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->probePrimary || none->probeFallback || none->urlScheme);
}

// The match is exact, so "HTTPS" in capitals is refused as well. The error has to name the option,
// so that the user can tell which one to correct.
TEST(DownloadOptions, OnlyHttpAndHttpsAreSchemes) {
  for (const char* scheme : {"ftp", "HTTPS", "file"}) {
    std::string error;
    EXPECT_FALSE(ParseOptions({"--url-scheme", scheme}, error).has_value()) << scheme;
    EXPECT_NE(error.find("--url-scheme"), std::string::npos);
  }
}

}  // namespace
