/*
 * Mostly self-contained helpers for colours, observers, text, name matching and sound levels.
 * BestMatch filters candidates by substring and ranks the rest through Compare, which forwards to
 * the edit distance. rng returns a reference, so its callers advance one shared sequence.
 */
#include "framework/wickerfield/extensions.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/log.hpp"

namespace Wickerfield::Extensions {

engine::random::Engine& rng() { return engine::random::Generator(); }

std::string ToHex(Color32 color) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t c : {color.r, color.g, color.b}) {
    out += kDigits[c >> 4];
    out += kDigits[c & 0x0F];
  }
  return out;
}

Color32 ToColor(std::string_view hex) {
  Color32 color;
  std::uint8_t* channels[] = {&color.r, &color.g, &color.b};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t at = i * 2;
    const char* first = hex.data() + at;
    // The length test keeps from_chars inside the text. Parsing stops at the first character that
    // is not a hex digit without reporting an error, so "1G" is caught only by end falling short.
    const auto [end, ec] = hex.size() >= at + 2 ? std::from_chars(first, first + 2, *channels[i], 16)
                                                : std::from_chars_result{first, std::errc::invalid_argument};
    if (ec != std::errc{} || end != first + 2) {
      engine::log::Error("=>Extensions::ToColor, not a colour[" + std::string(hex) + "]");
      return Color32{};
    }
  }
  return color;
}

void Notify(std::span<IObserver* const> observers, std::span<const std::any> args) {
  for (IObserver* o : observers)
    if (o != nullptr) o->Notify(args);
}

std::string ToUpperFirstLetters(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is required: std::toupper is undefined for negative char values.
  for (std::size_t i = 0; i < out.size(); ++i)
    if (i == 0 || out[i - 1] == ' ') out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[i])));
  return out;
}

int LevenshteinDistance(std::string_view a, std::string_view b) {
  const std::size_t n = a.size(), m = b.size();
  // d[i][j] is the distance between the first i characters of a and the first j of b; row and
  // column 0 are pure inserts or deletes.
  std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Swapped neighbours build on the cell two back: "ab" to "ba" costs 1, not two
      // substitutions.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[n][m];
}

int Compare(std::string_view a, std::string_view b) { return LevenshteinDistance(a, b); }

int BestMatch(std::span<const std::string> candidates, std::string_view name) {
  int best = -1;
  int bestDistance = 0;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    // Case matters here. For "Play", "Player" (distance 2) beats "PlayButton" (6); an empty name
    // matches every candidate, so the shortest wins.
    if (candidates[i].find(name) == std::string::npos) continue;
    const int distance = Compare(name, candidates[i]);
    if (best < 0 || distance < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = distance;
    }
  }
  return best;
}

float Remap(float v, float from1, float to1, float from2, float to2) {
  // from1 and to1 must differ, and v outside them extrapolates.
  return (v - from1) / (to1 - from1) * (to2 - from2) + from2;
}

// Zero has no finite logarithm, so silence maps to -80; 0.5 gives about -6.
float VolumeToDB(float v) { return v > 0.0f ? 20.0f * std::log10(v) : -80.0f; }

float DBToVolume(float dB) { return std::pow(10.0f, dB / 20.0f); }

HSV ToHSV(const glm::vec4& color) {
  const float r = color.r, g = color.g, b = color.b;
  const float largest = std::max({r, g, b});
  const float smallest = std::min({r, g, b});
  HSV out;
  out.v = largest;
  // Black and greys leave early, which avoids dividing by zero below.
  if (std::fabs(largest) < 1e-6f || smallest == largest) return out;
  const float d = largest - smallest;
  out.s = d / largest;
  if (r == largest)
    out.h = (g - b) / d;
  else if (g == largest)
    out.h = 2.0f + (b - r) / d;
  else
    out.h = 4.0f + (r - g) / d;
  out.h *= 60.0f;
  // Reddish colours leaning to blue come out negative: (1, 0, 0.5) gives -30, hence 330.
  if (out.h < 0.0f) out.h += 360.0f;
  return out;
}

}  // namespace Wickerfield::Extensions
