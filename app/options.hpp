#pragma once
// Command-line options of the glowtide program.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace com::kelvane::glowtide::app {

struct Options {
  std::optional<std::string> script;       // session file; stdin when absent
  std::optional<std::string> dataDir;      // writable data directory
  std::optional<std::string> readonlyDir;  // read-only data folder
  std::optional<std::string> probePrimary;   // connectivity probe's first address
  std::optional<std::string> probeFallback;  // its fallback address
  std::optional<std::string> urlScheme;      // "http" or "https": completes "//host/path" addresses
  std::optional<std::string> demoContent;    // folder served on 127.0.0.1 for the session's ${DEMO_URL}
  std::optional<std::uint32_t> seed;         // of the random numbers
  bool help = false;
};

// None, with `error` set, when the arguments cannot be used.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* Usage();

}  // namespace com::kelvane::glowtide::app
