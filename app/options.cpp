#include "app/options.hpp"

#include <string_view>

namespace com::kelvane::glowtide::app {

const char* Usage() {
  return "usage: glowtide [--script FILE] [--data-dir DIR] [--readonly-dir DIR]\n"
         "  --script FILE        read the session from FILE instead of stdin\n"
         "  --data-dir DIR       writable data directory (default: a fresh one under $XDG_STATE_HOME\n"
         "                       or ~/.local/state)\n"
         "  --readonly-dir DIR   read-only data folder (default: the shipped data/)\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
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
    if (target == nullptr) {
      error = "unknown option " + std::string(arg);
      return std::nullopt;
    }
    if (inlineValue) {
      *target = std::move(inlineValue);
    } else if (i + 1 < args.size()) {
      *target = args[++i];
    } else {
      error = "option " + std::string(name) + " needs a value";
      return std::nullopt;
    }
    if ((*target)->empty()) {
      error = "option " + std::string(name) + " needs a non-empty value";
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace com::kelvane::glowtide::app
