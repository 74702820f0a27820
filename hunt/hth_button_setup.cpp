/*
 * Gives a clue-hunt tile its background picture. Start finds the tile's position in the
 * DataManager's button list, copies the record at the same position and calls Show, which has the
 * ImageLoader fetch the picture for thumb. A tile whose meta is already set skips that search.
 */
#include "hunt/hth_button_setup.hpp"

#include "content/data_manager.hpp"
#include "content/image_downloads.hpp"
#include "framework/image_loader.hpp"

void HTHButtonSetup::Show() {
  if (isThumbLoaded || !meta || meta->buttonImage_bg.empty()) return;
  const std::string path = com::quenbury::glowtide::image_downloads::TileBackgroundPath(*meta);
  auto* loader = com::kelvane::utils::ImageLoader::Instance();
  if (path.empty() || loader == nullptr) return;
  // The picture may arrive after the tile is gone, so the callback holds a weak reference and
  // checks it before touching a member.
  loader->LoadSpriteFromPath(path, true, [self = engine::Weak<HTHButtonSetup>(this)](com::kelvane::utils::SpriteRef s) {
    if (!self) return;
    // Set also for a picture that did not arrive: the tile keeps its built-in picture.
    self->isThumbLoaded = true;
    engine::ui::Image* image = self->thumb.get();
    if (!s || image == nullptr) return;
    image->sprite =
        std::make_shared<engine::ui::Sprite>(engine::ui::Sprite{s->name, s->width, s->height, s->pivot, s->texture});
    image->SetEnabled(true);
  });
}

void HTHButtonSetup::Start() {
  const auto* dm = com::kelvane::glowtide::DataManager::Instance();
  if (meta || dm == nullptr) return;
  for (std::size_t i = 0; i < dm->buttonBtnList.size() && i < dm->configHTHButtons.size(); ++i) {
    if (dm->buttonBtnList[i].get() != this) continue;
    const ButtonUIConfig& record = dm->configHTHButtons[i];
    // meta stays empty here, so a later Show does nothing until a record is set.
    if (record.buttonImage_bg.empty() ||
        com::quenbury::glowtide::image_downloads::TileBackgroundPath(record).empty())
      return;
    meta = record;
    Show();
    return;
  }
}

std::string HTHButtonSetup::GetThumb() const { return meta ? meta->buttonImage_bg : std::string(); }
