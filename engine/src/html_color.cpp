/*
 * Turns an HTML colour string, either # and hex digits or a colour name, into a Color with
 * channels from 0 to 1. A leading # decides the path: such text is never looked up as a name, and
 * other text is never read as hex. The output is written only on success, so a failed parse leaves
 * the caller's colour as it was.
 */
#include "engine/html_color.hpp"

#include <array>
#include <cctype>
#include <cstdint>
#include <optional>

namespace engine {

namespace {

struct NamedColor {
  std::string_view name;
  std::uint32_t rgb;
};
constexpr std::array<NamedColor, 17> kNames{{{"black", 0x000000},  {"silver", 0xC0C0C0}, {"gray", 0x808080},
                                             {"grey", 0x808080},   {"white", 0xFFFFFF},  {"maroon", 0x800000},
                                             {"red", 0xFF0000},    {"purple", 0x800080}, {"fuchsia", 0xFF00FF},
                                             {"green", 0x008000},  {"lime", 0x00FF00},   {"olive", 0x808000},
                                             {"yellow", 0xFFFF00}, {"navy", 0x000080},   {"blue", 0x0000FF},
                                             {"teal", 0x008080},   {"aqua", 0x00FFFF}}};

std::optional<int> Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (l >= 'a' && l <= 'f') return l - 'a' + 10;
  return std::nullopt;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

Color FromBytes(int r, int g, int b, int a) {
  return Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

}  // namespace

bool TryParseHtmlString(std::string_view text, Color& color) {
  if (!text.empty() && text.front() == '#') {
    const std::string_view digits = text.substr(1);
    const std::size_t n = digits.size();
    // 3 and 6 digits leave alpha at 255; 4 and 8 carry it last.
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    std::array<int, 8> d{};
    for (std::size_t i = 0; i < n; ++i) {
      const auto v = Hex(digits[i]);
      if (!v) return false;
      d[i] = *v;
    }
    // For "#f80" this gives 15 * 17 = 255, 8 * 17 = 136 and 0, the same as "#ff8800".
    if (n <= 4) {
      // One digit per channel stands for that digit twice.
      color = FromBytes(d[0] * 17, d[1] * 17, d[2] * 17, n == 4 ? d[3] * 17 : 255);
    } else {
      // Two digits per channel, high one first: "80" is 8 * 16 + 0 = 128.
      color = FromBytes(d[0] * 16 + d[1], d[2] * 16 + d[3], d[4] * 16 + d[5], n == 8 ? d[6] * 16 + d[7] : 255);
    }
    return true;
  }
  for (const auto& named : kNames) {
    if (!EqualsIgnoringCase(text, named.name)) continue;
    // Red sits in the top byte: maroon, 0x800000, shifts down to 0x80 = 128, with green and blue
    // 0.
    color = FromBytes((named.rgb >> 16) & 0xFF, (named.rgb >> 8) & 0xFF, named.rgb & 0xFF, 255);
    return true;
  }
  return false;
}

}  // namespace engine
