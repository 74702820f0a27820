/*
 * Turns the argument list into an Options value in one left-to-right pass, and holds the help text
 * that the caller prints. Each option name selects a destination string, and a shared path then
 * fills it from either `--name=value` or the following argument, so both spellings get the same
 * checks. Options that were not given stay disengaged, which leaves the defaults to the caller.
 */
#include "app/options.hpp"

#include <string_view>

#include "app/commands.hpp"

namespace com::kelvane::glowtide::app {

const char* Usage() {
  return "usage: glowtide [--script FILE] [--data-dir DIR] [--readonly-dir DIR]\n"
         "                [--probe-primary URL] [--probe-fallback URL] [--url-scheme http|https]\n"
         "                [--demo-content DIR] [--seed N]\n"
         "  --script FILE        read the session from FILE instead of stdin\n"
         "  --data-dir DIR       writable data directory (default: a fresh one under $XDG_STATE_HOME\n"
         "                       or ~/.local/state)\n"
         "  --readonly-dir DIR   read-only data folder (default: the shipped data/)\n"
         "  --probe-primary URL  address the connectivity probe asks first (default: none, so no connection)\n"
         "  --probe-fallback URL address it asks when the first yields no data\n"
         "  --url-scheme SCHEME  http or https (default), for addresses that start with \"//\"\n"
         "  --demo-content DIR   serve DIR on 127.0.0.1 during the session; ${DEMO_URL} in host messages\n"
         "                       becomes its address, the probe asks DIR's probe.txt and the scheme is\n"
         "                       http, unless given\n"
         "  --seed N             seed of the random numbers, 0 to 4294967295 (default: a fixed one)\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // Parsing goes on after a help request, so a bad argument later in the list still fails the
    // whole call.
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    std::optional<std::string> seedText;
    std::optional<std::string>* target = nullptr;
    std::string_view name = arg;
    std::optional<std::string> inlineValue;
    if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inlineValue = std::string(arg.substr(eq + 1));
    }
    if (name == "--script")
      target = &options.script;
    else if (name == "--data-dir")
      target = &options.dataDir;
    else if (name == "--readonly-dir")
      target = &options.readonlyDir;
    else if (name == "--probe-primary")
      target = &options.probePrimary;
    else if (name == "--probe-fallback")
      target = &options.probeFallback;
    else if (name == "--url-scheme")
      target = &options.urlScheme;
    else if (name == "--demo-content")
      target = &options.demoContent;
    else if (name == "--seed")
      target = &seedText;
    if (target == nullptr) {
      error = "unknown option " + std::string(arg);
      return std::nullopt;
    }
    // The next argument is taken as it stands, even if it starts with "--"; the extra increment
    // keeps it from being parsed as an option. A repeated option overwrites the earlier value.
    if (inlineValue) {
      *target = std::move(inlineValue);
    } else if (i + 1 < args.size()) {
      *target = args[++i];
    } else {
      error = "option " + std::string(name) + " needs a value";
      return std::nullopt;
    }
    // Catches both `--script=` and a separate empty argument.
    if ((*target)->empty()) {
      error = "option " + std::string(name) + " needs a non-empty value";
      return std::nullopt;
    }
    // Engaged only in the pass that read --seed, as seedText is local to the loop body.
    if (seedText) {
      options.seed = ParseSeed(*seedText);
      if (!options.seed) {
        error = "option --seed takes a number from 0 to 4294967295, not " + *seedText;
        return std::nullopt;
      }
    }
  }
  // Checked after the loop, so with a repeated --url-scheme only the last value counts.
  if (options.urlScheme && *options.urlScheme != "http" && *options.urlScheme != "https") {
    error = "option --url-scheme takes http or https, not " + *options.urlScheme;
    return std::nullopt;
  }
  return options;
}

}  // namespace com::kelvane::glowtide::app
