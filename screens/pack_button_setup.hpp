#pragma once
// One button of the pack menu. Only the background picture is here so far:
// loaded from the cache, and a cached file that decodes as the placeholder
// sent for download again. Badges, banners and the click join with the pack
// menu.
#include <string>

#include "content/pack_config.hpp"
#include "engine/object.hpp"
#include "engine/ui/graphic.hpp"
#include "framework/image_loader.hpp"

class PackButtonSetup : public engine::Component {
 public:
  std::string id;
  bool isThumbLoaded = false;
  com::kelvane::glowtide::PackConfigRef meta;
  engine::Weak<engine::ui::Image> thumb;

  void Show();
  void LoadPackBackgroundImage();
  void OnThumbLoaded(com::kelvane::utils::SpriteRef sprite);
  void SetThumb(com::kelvane::utils::SpriteRef sprite);
};
