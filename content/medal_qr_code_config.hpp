#pragma once
// One clue code of a medal: the text a printed code carries, its points and
// the hotspot polygon on its clue picture.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/image.hpp"
#include "engine/json.hpp"
#include "engine/math.hpp"

namespace com::kelvane::glowtide {

class MedalQRCodeConfig {
 public:
  explicit MedalQRCodeConfig(const engine::json::Node& json);

  std::string id;
  std::string text;
  int basicXp = 0;
  int bonusXp = 0;
  float percentagePenalty = 0.0f;
  int minimumPoints = 0;
  std::string screenRatio;
  std::string hotspotClueImageUrl;
  std::string hotspotCluePath;
  bool screenRatio16_9 = false;
  // The loaded clue picture; the configuration leaves it empty.
  std::shared_ptr<engine::image::Texture> clueScreengrabImage;
  std::vector<engine::Vec2> hotspotPoly;

  // Reads pairs like "[[12,40],[300,40]]" character by character. A path whose
  // pairs do not fit the points its commas allow, or whose coordinates do not
  // fit an int, gives no points.
  void SplitCluePathToVector(std::string_view path);
  // Decimal value of a run of digits; saturates at the int range.
  static int IntParseFast(std::string_view value);
};

}  // namespace com::kelvane::glowtide
