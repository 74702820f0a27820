#pragma once
// The pieces the basketball templates are built from: the screens on the game's own canvas, and the one way
// the builders bind an event to a component's operation (called only while that component lives).
#include <memory>
#include <string>
#include <utility>

#include "engine/event.hpp"
#include "engine/object.hpp"
#include "games/basketball/basketball_game.hpp"

namespace com::kelvane::glowtide::basketball_template {

template <typename Event, typename Handler>
void Bind(Event& event, const engine::Component& owner, Handler handler) {
  event.Connect(std::weak_ptr<const void>(owner.Life()), std::move(handler)).Release();
}

struct Variant {
  bool evergreen = true;
  int lives = 10;
  int extraLifeStep = 5;
  int roundSeconds = 90;
};

// The canvas with the slider, tutorial, lives and end screens, wired to `game` (whose variables are set).
void BuildCanvas(engine::GameObject& root, BasketballGame& game, const Variant& variant);

}  // namespace com::kelvane::glowtide::basketball_template
