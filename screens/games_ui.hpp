#pragma once
// The games menu screen (scene object "Games"). Only the rail reference the
// configuration uses and the game-selected event the content loader follows
// are here so far.
#include "content/bundle_meta.hpp"
#include "engine/event.hpp"
#include "engine/object.hpp"

namespace com::kelvane::glowtide {

class GamesUI : public engine::Component {
 public:
  using GameSelected = engine::Event<BundleMetaRef>;

  engine::Weak<engine::GameObject> gamesCarousel;
  // The record of the game the menu has just selected; the content loader places it.
  inline static GameSelected OnGameSelected;
};

}  // namespace com::kelvane::glowtide
