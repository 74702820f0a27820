#include "content/game_config.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

#include "content/config_reading.hpp"
#include "content/content_keys.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"

namespace keys = com::kelvane::glowtide::keys;
using com::kelvane::glowtide::IsGiven;

namespace {

// Where a text goes on after its first `units` UTF-16 code units, counted as the host counts its
// strings: a character beyond the Basic Multilingual Plane (four UTF-8 bytes) is two units. `split`
// tells that the cut falls between the two halves of such a character. None when the text is shorter.
struct Cut {
  std::size_t byte = 0;
  bool split = false;
};

std::optional<Cut> AfterUtf16Units(std::string_view text, std::size_t units) {
  std::size_t at = 0;
  std::size_t counted = 0;
  while (counted < units) {
    if (at >= text.size()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = std::min<std::size_t>(lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1,
                                                      text.size() - at);
    const std::size_t width = length == 4 ? 2 : 1;
    at += length;
    if (counted + width > units) return Cut{at, true};
    counted += width;
  }
  return Cut{at, false};
}

// The lone half of a character that a cut leaves, as the host writes it out: U+FFFD.
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

}  // namespace

GameConfig::GameConfig(const engine::json::Node& json) {
  id = json["id"].AsText();
  if (!HasUsableId()) {
    engine::log::Error("=>GameConfig::GameConfig, id[" + id + "] is shorter than " +
                       std::to_string(keys::kGameIdPrefixLength) + " characters; the game is skipped");
    return;
  }
  const Cut cut = *AfterUtf16Units(id, keys::kGameIdPrefixLength);
  idCrop = (cut.split ? std::string(kReplacementCharacter) : std::string()) + id.substr(cut.byte);
  const std::string titleKey = keys::Join(idCrop, keys::kSponsorTitleSuffix);
  const std::string imageKey = keys::Join(idCrop, keys::kSponsorImageSuffix);
  const std::string urlKey = keys::Join(idCrop, keys::kSponsorUrlSuffix);

  if (IsGiven(json["is_sponsored"]) && json["is_sponsored"].AsBool()) {
    isSponsored = true;
    if (auto n = json["sponsor_title"]; IsGiven(n)) {
      sponsorTitle = n.AsText();
      engine::prefs::SetString(titleKey, sponsorTitle);
    }
    if (auto n = json["sponsor_image"]; IsGiven(n)) {
      sponsorImage = n.AsText();
      engine::prefs::SetString(imageKey, sponsorImage);
    }
    if (auto n = json["sponsor_clickthrough"]; IsGiven(n)) {
      sponsorClickthrough = n.AsText();
      engine::prefs::SetString(urlKey, sponsorClickthrough);
    } else {
      engine::prefs::SetString(urlKey, "");
    }
    engine::prefs::Save();
  } else {
    isSponsored = false;
    engine::prefs::SetString(titleKey, "");
    engine::prefs::SetString(imageKey, "");
    engine::prefs::SetString(urlKey, "");
    engine::prefs::Save();
  }
}

bool GameConfig::HasUsableId() const { return AfterUtf16Units(id, keys::kGameIdPrefixLength).has_value(); }
