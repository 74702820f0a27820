#pragma once
// Colours written the HTML way: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hexadecimal digits of either
// case; a missing alpha is opaque) and the sixteen basic colour names of HTML ("grey" as well as
// "gray", any case). Nothing else parses.
#include <string_view>

#include "engine/math.hpp"

namespace engine {

// False, with `color` unchanged, for any other text.
bool TryParseHtmlString(std::string_view text, Color& color);

}  // namespace engine
