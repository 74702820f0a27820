#pragma once
// General helpers of the studio set. The ones that touch scene objects
// (DestroyChildren, Reset, Find, Search, SetParent, SetAlpha) are in
// scene_extensions.hpp; Search scores its candidates with BestMatch.
#include <any>
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/random.hpp"

namespace Wickerfield {

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Color32&) const = default;
};

class IObserver {
 public:
  virtual ~IObserver() = default;
  virtual void Notify(std::span<const std::any> args) = 0;
};

struct HSV {
  float h = -1.0f, s = 0.0f, v = 0.0f;
};

namespace Extensions {

// The one generator every shuffle shares: the engine's seeded one.
engine::random::Engine& rng();

// "RRGGBB", upper-case, alpha ignored.
std::string ToHex(Color32 color);
// Reads "RRGGBB" (anything after six digits is ignored); alpha 255. Text that
// is too short or not hexadecimal is logged and gives opaque black.
Color32 ToColor(std::string_view hex);

// Calls every observer present, in order.
void Notify(std::span<IObserver* const> observers, std::span<const std::any> args);

// First index of an element equal to value, -1 when there is none.
template <typename T>
int IndexOf(std::span<const T> array, const T& value) {
  for (std::size_t i = 0; i < array.size(); ++i)
    if (array[i] == value) return static_cast<int>(i);
  return -1;
}
template <typename T>
int IndexOf(const std::vector<T>& array, const T& value) {
  return IndexOf(std::span<const T>(array), value);
}

// Fisher-Yates in place with the shared generator.
template <typename T>
void Shuffle(std::vector<T>& list) {
  for (std::size_t n = list.size(); n > 1; --n) {
    const auto pick = static_cast<std::size_t>(engine::random::IntFromBits(rng()(), 0, static_cast<int>(n)));
    std::swap(list[pick], list[n - 1]);
  }
}

// Upper-cases the first character and every character after a space.
std::string ToUpperFirstLetters(std::string_view text);

// Optimal string alignment distance: insert, delete, substitute and swap of
// two neighbours each cost 1.
int LevenshteinDistance(std::string_view a, std::string_view b);
int Compare(std::string_view a, std::string_view b);

// Index of the candidate whose name contains name and is closest to it by
// Compare (the earlier on ties); -1 when none contains it.
int BestMatch(std::span<const std::string> candidates, std::string_view name);

float Remap(float v, float from1, float to1, float from2, float to2);
float VolumeToDB(float v);
float DBToVolume(float dB);

// Hue in degrees (-1 for greys), saturation and value in [0, 1].
HSV ToHSV(const glm::vec4& color);

}  // namespace Extensions
}  // namespace Wickerfield
