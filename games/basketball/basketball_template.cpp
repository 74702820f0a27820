#include "ar/ar_game.hpp"
#include "content/bundle_data.hpp"
#include "games/game_templates.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/template_records.hpp"

namespace com::kelvane::glowtide {

void RegisterBasketballTemplates() {
  RegisterWithRecord<GameData, ARGame>(scene_names::kBasketballTemplate);
  RegisterWithRecord<GameData, ARDosGame>(scene_names::kBasketballDosTemplate);
}

}  // namespace com::kelvane::glowtide
