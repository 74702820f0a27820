// Placeholder templates of the authored content: each root carries the record component the asset-bundle
// loader fills in. The games' own parts join with the games. The built-in sticker templates are empty roots
// until the AR object family joins them.
#include <string>

#include "content/asset_loader.hpp"
#include "content/bundle_data.hpp"
#include "engine/world.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/scenes.hpp"

namespace com::kelvane::glowtide {

namespace {
template <typename Data>
void RegisterWithRecord(std::string_view name) {
  engine::Templates::Register(std::string(name), [template_name = std::string(name)](engine::GameObject& root) {
    root.AddComponent<Data>()->SetMeta(AssetLoader::TemplateMeta(template_name));
  });
}
}  // namespace

void RegisterContentTemplates() {
  for (std::string_view game : {scene_names::kWhackAMoleTemplate, scene_names::kBaseballTemplate,
                                scene_names::kFootballTemplate, scene_names::kBasketballTemplate,
                                scene_names::kBasketballDosTemplate})
    RegisterWithRecord<GameData>(game);
  RegisterWithRecord<StickerData>(scene_names::kAuthoredStickerTemplate);
  for (std::string_view sticker : {scene_names::kBlankStickerTemplate, scene_names::kBallStickerTemplate,
                                   scene_names::kSlimeStickerTemplate, scene_names::kBlimpStickerTemplate,
                                   scene_names::kWendricStickerTemplate, scene_names::kPellamStickerTemplate})
    engine::Templates::Register(std::string(sticker), [](engine::GameObject&) {});
}

}  // namespace com::kelvane::glowtide
