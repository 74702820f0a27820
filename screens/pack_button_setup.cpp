#include "screens/pack_button_setup.hpp"

#include "content/image_downloads.hpp"
#include "engine/log.hpp"

namespace image_downloads = com::quenbury::glowtide::image_downloads;

void PackButtonSetup::Show() {
  engine::log::Info("=>PackButtonSetup::Show():: meta.packImage_bg[" + (meta ? meta->packImage_bg : std::string()) +
                    "]");
  LoadPackBackgroundImage();
}

void PackButtonSetup::LoadPackBackgroundImage() {
  if (isThumbLoaded || !meta || meta->packImage_bg.empty()) return;
  engine::log::Info("2.=>PackButtonSetup::LoadPackBackgroundImage()");
  const std::string path = image_downloads::PackBackgroundPath(*meta);
  if (path.empty()) return;
  engine::log::Info("FINAL ID[" + meta->id + "]=>PackButtonSetup::LoadPackBackgroundImage, path[" + path + "]");
  auto* loader = com::kelvane::utils::ImageLoader::Instance();
  if (loader == nullptr) return;
  loader->LoadSpriteFromPath(
      path, true, [self = engine::Weak<PackButtonSetup>(this)](com::kelvane::utils::SpriteRef sprite) {
        if (self) self->OnThumbLoaded(std::move(sprite));
      });
}

void PackButtonSetup::OnThumbLoaded(com::kelvane::utils::SpriteRef sprite) {
  engine::log::Info("=>PackButtonSetup::OnThumbLoaded, HEIGHT: " + std::to_string(sprite ? sprite->height : 0));
  isThumbLoaded = true;
  SetThumb(std::move(sprite));
}

void PackButtonSetup::SetThumb(com::kelvane::utils::SpriteRef sprite) {
  if (!sprite) return;
  if (meta && image_downloads::ForgetBrokenPackBackground(*meta, sprite->height)) {
    engine::log::Info("=>PackButtonSetup::SetThumb, CORRUPTED FILE -> DOWNLOAD AGAIN");
    isThumbLoaded = false;
    return;
  }
  if (engine::ui::Image* image = thumb.get()) {
    image->sprite = std::make_shared<engine::ui::Sprite>(
        engine::ui::Sprite{sprite->name, sprite->width, sprite->height, sprite->pivot, sprite->texture});
    image->SetEnabled(true);
  }
}
