// The manifest and bundle file formats.
#include <algorithm>

#include "engine/bundles.hpp"
#include "engine/render/animator_controller.hpp"

namespace engine::bundles {

namespace {
constexpr std::string_view kManifestHeader = "glowtide-manifest 1";
constexpr std::string_view kBundleHeader = "glowtide-bundle 1";

// Strips \r too, so CRLF files parse like LF ones. The result is a view into s, empty when s is
// all blanks.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// Calls `entry(keyword, value, lineNumber)` for every line after the header; false when the header is wrong
// or `entry` refuses a line.
template <typename F>
bool ForEachEntry(std::string_view text, std::string_view header, std::string& error, F&& entry) {
  bool seenHeader = false;
  int number = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    // Skipped lines still count, so errors name the real line of the file. They may precede the
    // header and never reach entry.
    if (line.empty() || line.front() == '#') continue;
    if (!seenHeader) {
      if (line != header) {
        error = "line " + std::to_string(number) + ": expected \"" + std::string(header) + "\"";
        return false;
      }
      seenHeader = true;
      continue;
    }
    const auto space = line.find_first_of(" \t");
    const std::string_view keyword = line.substr(0, space);
    // Only the first blank separates, so a value may hold spaces: "asset ui/big icon.png" gives
    // "asset" and "ui/big icon.png". A lone keyword gets an empty value.
    const std::string_view value = space == std::string_view::npos ? std::string_view() : Trim(line.substr(space));
    if (!entry(keyword, value)) {
      error = "line " + std::to_string(number) + ": unexpected \"" + std::string(line) + "\"";
      return false;
    }
  }
  if (!seenHeader) error = "empty file, expected \"" + std::string(header) + "\"";
  return seenHeader;
}
}  // namespace

bool IsPlainName(std::string_view name) {
  return !name.empty() && name.find_first_of("/\\") == std::string_view::npos && name.find("..") == std::string_view::npos;
}

// Drops the folder and the last extension: "ui/icon.tar.gz" gives "icon.tar". A dot in first place
// starts no extension, so ".cfg" stays whole.
std::string StemOf(std::string_view assetName) {
  const auto slash = assetName.find_last_of("/\\");
  std::string_view file = slash == std::string_view::npos ? assetName : assetName.substr(slash + 1);
  const auto dot = file.rfind('.');
  if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
  return std::string(file);
}

// Keeps the dot: "ui/icon.png" gives ".png"; "icon" and ".cfg" give an empty string.
std::string ExtensionOf(std::string_view assetName) {
  const auto slash = assetName.find_last_of("/\\");
  const std::string_view file = slash == std::string_view::npos ? assetName : assetName.substr(slash + 1);
  const auto dot = file.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? std::string() : std::string(file.substr(dot));
}

std::optional<Manifest> Manifest::Parse(std::string_view text, std::string& error) {
  Manifest manifest;
  const bool ok = ForEachEntry(text, kManifestHeader, error, [&](std::string_view keyword, std::string_view value) {
    if (keyword != "bundle" || !IsPlainName(value)) return false;
    // A repeated bundle is accepted but kept once, at its first place: a, b, a gives a, b.
    if (!manifest.Contains(value)) manifest.bundles_.emplace_back(value);
    return true;
  });
  if (!ok) return std::nullopt;
  return manifest;
}

bool Manifest::Contains(std::string_view bundle) const {
  return std::find(bundles_.begin(), bundles_.end(), bundle) != bundles_.end();
}

// The line pass gathers assets and each controller's text; the controllers are parsed only after
// the whole text has proved well formed. A failure gives nullopt, never a half-filled bundle.
std::optional<Bundle> Bundle::Parse(std::string name, std::string_view text, std::string& error) {
  Bundle bundle;
  bundle.name_ = std::move(name);
  struct Definition {
    std::string name;
    std::string text;
  };
  std::vector<Definition> definitions;
  bool inController = false;
  bool ok = ForEachEntry(text, kBundleHeader, error, [&](std::string_view keyword, std::string_view value) {
    // Inside a block each line is body text, even one starting with "asset"; only a bare "end"
    // closes it.
    if (inController) {
      if (keyword == "end" && value.empty())
        inController = false;
      else
        definitions.back().text.append(keyword).append(" ").append(value).append("\n");
      return true;
    }
    if (keyword == "controller" && IsPlainName(value)) {
      definitions.push_back({std::string(value), {}});
      inController = true;
      return true;
    }
    if (keyword != "asset" || value.empty()) return false;
    bundle.assets_.emplace_back(value);
    return true;
  });
  // Text that stops inside a block passes every line check, so it is caught here.
  if (ok && inController) {
    error = "controller \"" + definitions.back().name + "\" has no \"end\"";
    ok = false;
  }
  // Testing ok keeps an earlier error from being overwritten and stops at the first bad
  // controller.
  for (std::size_t i = 0; ok && i < definitions.size(); ++i) {
    std::string why;
    auto controller = render::AnimatorController::Parse(definitions[i].name, definitions[i].text, why);
    if (!controller) {
      error = "controller \"" + definitions[i].name + "\", " + why;
      ok = false;
    } else {
      bundle.controllers_.push_back(std::make_shared<const render::AnimatorController>(std::move(*controller)));
    }
  }
  if (!ok) return std::nullopt;
  return bundle;
}

// An exact name wins over a stem: with "ui/icon.png" and "icon" listed, "icon" finds the second.
// Among equal stems the first listed wins. The pointer refers into assets_, so it must not outlive
// the bundle.
const std::string* Bundle::Find(std::string_view asset) const {
  for (const std::string& a : assets_)
    if (a == asset) return &a;
  for (const std::string& a : assets_)
    if (StemOf(a) == asset) return &a;
  return nullptr;
}

bool Bundle::Contains(std::string_view asset) const { return Find(asset) != nullptr; }

}  // namespace engine::bundles
