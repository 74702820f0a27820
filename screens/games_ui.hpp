#pragma once
// The games menu screen (scene object "Games"). Only the rail reference the
// configuration uses is here so far.
#include "engine/object.hpp"

namespace com::kelvane::glowtide {

class GamesUI : public engine::Component {
 public:
  engine::Weak<engine::GameObject> gamesCarousel;
};

}  // namespace com::kelvane::glowtide
