/*
 * Loads a pack button's background picture and sizes the button with its banners. Show starts an
 * asynchronous load, whose result comes back through OnThumbLoaded into SetThumb; that either puts
 * the picture on the button or clears isThumbLoaded so that a later Show tries again. The sizing
 * methods stand apart from this path and take their numbers from the current width of a rect, so
 * that width has to be right before they run.
 */
#include "screens/pack_button_setup.hpp"

#include "content/data_manager.hpp"
#include "content/image_downloads.hpp"
#include "engine/log.hpp"
#include "engine/ui/rect_transform.hpp"
#include "screens/packs_ui.hpp"

namespace image_downloads = com::quenbury::glowtide::image_downloads;

void PackButtonSetup::Show() {
  engine::log::Info("=>PackButtonSetup::Show():: meta.packImage_bg[" + (meta ? meta->packImage_bg.str() : std::string()) +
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
  // The load can finish after the button is gone, so the callback holds a weak reference and then
  // drops the sprite.
  loader->LoadSpriteFromPath(
      path, true, [self = engine::Weak<PackButtonSetup>(this)](com::kelvane::utils::SpriteRef sprite) {
        if (self) self->OnThumbLoaded(std::move(sprite));
      });
}

void PackButtonSetup::OnThumbLoaded(com::kelvane::utils::SpriteRef sprite) {
  engine::log::Info("=>PackButtonSetup::OnThumbLoaded, HEIGHT: " + std::to_string(sprite ? sprite->height : 0));
  // Set before SetThumb, which clears it again for a broken file; the other way round that reset
  // would be lost.
  isThumbLoaded = true;
  SetThumb(std::move(sprite));
}

void PackButtonSetup::SetThumb(com::kelvane::utils::SpriteRef sprite) {
  if (!sprite) return;
  // On true the button keeps its present look, and the cleared flag lets the next Show get past
  // the guard in LoadPackBackgroundImage.
  if (meta && image_downloads::ForgetBrokenPackBackground(*meta, sprite->height)) {
    engine::log::Info("=>PackButtonSetup::SetThumb, CORRUPTED FILE -> DOWNLOAD AGAIN");
    isThumbLoaded = false;
    return;
  }
  if (engine::ui::Image* image = thumb.get()) {
    image->sprite = std::make_shared<engine::ui::Sprite>(
        engine::ui::Sprite{sprite->name, sprite->width, sprite->height, sprite->pivot, sprite->texture});
    image->SetEnabled(true);
    if (namePlate) namePlate->SetActive(false);
  }
}

namespace {
engine::ui::RectTransform* RectOf(const engine::Weak<engine::GameObject>& go) {
  return go ? &engine::ui::RectTransform::Ensure(*go) : nullptr;
}
}  // namespace

void PackButtonSetup::SetButtonRatio() {
  auto* dm = com::kelvane::glowtide::DataManager::Instance();
  engine::ui::RectTransform* reference = dm != nullptr ? RectOf(dm->stickerButton) : nullptr;
  if (reference == nullptr) return;
  const float w = reference->rect().width;
  // The width comes from the data manager's stickerButton, not from this button: width 300 with
  // ratio 1.5 gives 300 by 450.
  engine::ui::RectTransform::Ensure(gameObject()).sizeDelta = engine::Vec2(w, w * ratio);
}

void PackButtonSetup::SetBannerScaling() {
  // The banner sizes belong to a button 550 wide and scale with it: at width 275, f is 0.5 and
  // collectable becomes 172.5 by 20.
  const float f = engine::ui::RectTransform::Ensure(gameObject()).rect().width / 550.0f;
  if (auto* rect = RectOf(collectable)) rect->sizeDelta = engine::Vec2(345.0f * f, 40.0f * f);
  if (auto* rect = RectOf(comingSoonBanner)) rect->sizeDelta = engine::Vec2(313.0f * f, 48.0f * f);
}

// Resizes collectable, not the button itself: height 100 gives it the button's width and a height
// of 111. SetBannerScaling writes the same size, so the later call wins.
void PackButtonSetup::SetHeightOfButton(float height) {
  const float w = engine::ui::RectTransform::Ensure(gameObject()).rect().width;
  if (auto* rect = RectOf(collectable)) rect->sizeDelta = engine::Vec2(w, height * 1.11f);
}

void PackButtonSetup::OnClick() {
  engine::log::Info("=>PackButtonSetup::OnClick() -> packID[" + std::to_string(packID) + "] comingSoonFlag[" +
                    (comingSoonFlag ? "True" : "False") + "] collectableFlag[" + (collectableFlag ? "True" : "False") +
                    "]");
  if (comingSoonFlag || collectableFlag) return;
  if (auto* screen = packsUI.get()) screen->StickersButtonPress(packID);
}
