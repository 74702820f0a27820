/*
 * Turns one clue code's JSON node into a record and its hotspot path into polygon points. The
 * constructor copies the plain fields first, then hands the path to SplitCluePathToVector, which
 * sizes hotspotPoly from the commas and fills it in one pass over the characters. A path that
 * fails on the way leaves the polygon empty and an error in the log, while the other fields stay
 * as read. IntParseFast stands apart: it clamps a large number where the path reader rejects it.
 */
#include "content/medal_qr_code_config.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "content/config_reading.hpp"
#include "engine/log.hpp"

namespace com::kelvane::glowtide {

namespace {
// The value of a digit run, or false when it does not fit an int.
bool DigitsToInt(std::string_view digits, int& out) {
  std::int64_t v = 0;
  for (char c : digits) {
    // The limit is tested after each digit, so v stays below about ten times the int maximum and
    // cannot overflow 64 bits, however long the run. An empty run gives 0.
    v = v * 10 + (c - '0');
    if (v > std::numeric_limits<int>::max()) return false;
  }
  out = static_cast<int>(v);
  return true;
}
}  // namespace

MedalQRCodeConfig::MedalQRCodeConfig(const engine::json::Node& json) {
  id = json["id"].AsText();
  text = json["text"].AsText();
  basicXp = json["basic_xp"].AsInt();
  bonusXp = json["bonus_xp"].AsInt();
  percentagePenalty = json["percentage_penalty"].AsFloat();
  minimumPoints = json["minimum_number_of_points"].AsInt();
  screenRatio = json["screen_ratio"].AsText();
  hotspotClueImageUrl = json["hotspot_clue_image"].AsText();
  if (!IsGiven(json["hotspot_clue_path"])) {
    engine::log::Warning("=>MedalQRCodeConfig::MedalQRCodeConfig, id[" + id + "] has no hotspot_clue_path");
  }
  hotspotCluePath = json["hotspot_clue_path"].AsText();
  screenRatio16_9 = screenRatio == "16_9";
  SplitCluePathToVector(hotspotCluePath);
}

void MedalQRCodeConfig::SplitCluePathToVector(std::string_view path) {
  const auto commas = static_cast<std::size_t>(std::count(path.begin(), path.end(), ','));
  // n pairs hold n commas inside and n - 1 between them: "[[12,40],[300,40]]" has 3, giving (3 +
  // 1) / 2 = 2 points. An empty path gives none.
  hotspotPoly.assign((commas + 1) / 2, engine::Vec2(0.0f, 0.0f));

  std::string buffer;
  bool insidePair = false;
  bool xTaken = false;
  std::size_t index = 0;
  bool ok = true;
  // Stores the buffer's value as coordinate `axis` of the current point.
  auto take = [&](int axis) {
    int value = 0;
    const char* why = index >= hotspotPoly.size()       ? "holds more pairs than its commas allow"
                      : !DigitsToInt(buffer, value) ? "has a coordinate beyond the int range"
                                                    : nullptr;
    if (why != nullptr) {
      engine::log::Error("=>MedalQRCodeConfig::SplitCluePathToVector, id[" + id + "] path[" + std::string(path) +
                         "] " + why + "; the hotspot has no points");
      ok = false;
      return;
    }
    hotspotPoly[index][axis] = static_cast<float>(value);
    buffer.clear();
  };

  for (std::size_t i = 0; i < path.size() && ok; ++i) {
    const char c = path[i];
    if (c == '[') {
      insidePair = true;
    } else if (c == ']') {
      // Tells a pair's bracket from the outer one: the "]" after 40 stores y and moves to the next
      // point, and the outer "]" finds xTaken false and stores nothing.
      if (xTaken) {
        take(1);
        ++index;
      }
      xTaken = false;
      insidePair = false;
    } else if (c == ',') {
      // Inside a pair the comma ends x; between pairs it only marks x as taken.
      if (insidePair) take(0);
      xTaken = true;
    } else if (c >= '0' && c <= '9') {
      buffer.push_back(c);
    }
  }
  if (!ok) hotspotPoly.clear();
}

int MedalQRCodeConfig::IntParseFast(std::string_view value) {
  constexpr std::int64_t kMax = std::numeric_limits<int>::max();
  constexpr std::int64_t kMin = std::numeric_limits<int>::min();
  std::int64_t v = 0;
  for (char c : value) v = std::clamp<std::int64_t>(v * 10 + (c - '0'), kMin, kMax);
  return static_cast<int>(v);
}

}  // namespace com::kelvane::glowtide
