/*
 * Loads the pictures of the collection tiles and plays the animated ones. A tile gets its metadata
 * through InitWithData and then Show, which picks a file path and starts a load; the load's
 * callback fills the images and, on badge and pack tiles, turns on the parts hidden at the start.
 * For a sheet, Setup fixes the grid and timing, Update asks Advance for the frame due, and
 * ShowFrame cuts that frame out with FrameRect and CutFrame. Badge and pack tiles share this
 * playback through their base, while a badge slot shows still pictures only.
 */
#include "collection/collected_tiles.hpp"

#include <cmath>
#include <cstring>

#include "ar/ar_object_loader.hpp"
#include "content/application_data.hpp"
#include "content/authored_image_path.hpp"
#include "content/download/cache_paths.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/time.hpp"
#include "framework/image_loader.hpp"

namespace com::kelvane::ui {

namespace {
using com::kelvane::utils::ImageLoader;
using com::kelvane::utils::SpriteRef;
constexpr int k3DSticker = 2;
constexpr int k2DSticker = 1;

// Dereferences `s` unchecked, so callers test for a null sprite first.
std::shared_ptr<engine::ui::Sprite> ToUiSprite(const SpriteRef& s) {
  return std::make_shared<engine::ui::Sprite>(engine::ui::Sprite{s->name, s->width, s->height, s->pivot, s->texture});
}

void SetActive(const engine::Weak<engine::GameObject>& go, bool on) {
  if (auto* o = go.get()) o->SetActive(on);
}

// Loads through the image loader for `owner`; the callback is dropped when the owner is gone.
void Load(const engine::Component& owner, const std::string& path, bool addFilePrefix,
          std::function<void(SpriteRef)> done) {
  // With no loader instance `done` is dropped uncalled, and the tile stays as it was.
  if (ImageLoader* loader = ImageLoader::Instance()) loader->LoadSpriteFromPath(path, addFilePrefix, std::move(done), &owner);
}

std::optional<std::string> ThumbPath(const std::string& name) {
  return gt::AuthoredThumbPath(gt::ApplicationData::Shared(), name);
}
}  // namespace

void SheetAnimation::Setup(int sheetWidth, int frameW, int frameH, int frameRate, int frames) {
  frameWidth = frameW;
  frameHeight = frameH;
  numFrames = frames;
  // Whole columns only: a sheet 1000 wide with frames 300 wide gives 3. Zero columns make Playable
  // false, which also keeps Advance from dividing by a zero frame time.
  numColumns = frameW > 0 && frameH > 0 ? sheetWidth / frameW : 0;
  secondsPerFrame = frameRate > 0 ? 1.0 / frameRate : 0.0;
  totalAnimationTime = secondsPerFrame * std::max(frames, 0);
  // Matches no real frame, so the next Advance reports one even if it is frame 0.
  currentIndex = -1;
}

std::optional<int> SheetAnimation::Advance(double now) {
  if (!Playable()) return std::nullopt;
  double elapsed = now - prevTime;
  // The loop restarts from `now`, so after a long gap play resumes at frame 0 instead of catching
  // up.
  if (elapsed >= totalAnimationTime) {
    prevTime = now;
    elapsed = 0;
  }
  // At 10 frames a second and 5 frames a loop lasts 0.5 s: 0.25 s in gives frame 2, and 0.5 s has
  // already wrapped to frame 0.
  const int index = static_cast<int>(std::floor(elapsed / secondsPerFrame));
  // Reporting a frame just once spares the caller from cutting and allocating the same picture on
  // each update.
  if (index == currentIndex) return std::nullopt;
  currentIndex = index;
  return index;
}

std::optional<engine::Rect> FrameRect(int n, int numColumns, int frameWidth, int frameHeight, int sheetWidth,
                                      int sheetHeight) {
  if (numColumns <= 0 || frameWidth <= 0 || frameHeight <= 0 || n < 0) return std::nullopt;
  // On a 400 by 300 sheet of 100 by 100 frames in 4 columns, frame 5 is column 1 of row 1, so x is
  // 100 and y is 300 - 100 * 2 = 100.
  const int x = (n % numColumns) * frameWidth;
  const int y = sheetHeight - frameHeight * (n / numColumns + 1);
  if (x + frameWidth > sheetWidth || y < 0) return std::nullopt;
  return engine::Rect{float(x), float(y), float(frameWidth), float(frameHeight)};
}

std::shared_ptr<engine::image::Texture> CutFrame(const engine::image::Texture& sheet, const engine::Rect& rect) {
  const int x = int(rect.x), y = int(rect.y), w = int(rect.width), h = int(rect.height);
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > sheet.width || y + h > sheet.height) return nullptr;
  // Four bytes a pixel; a buffer shorter than the stated size would make the row copy read past
  // its end.
  if (sheet.pixels.size() < std::size_t(sheet.width) * sheet.height * 4) return nullptr;
  auto frame = std::make_shared<engine::image::Texture>();
  frame->width = w;
  frame->height = h;
  frame->pixels.resize(std::size_t(w) * h * 4);
  // Pixel rows run top to bottom; the rectangle's y counts from the bottom.
  const int top = sheet.height - (y + h);
  // For a rectangle at y 100, 100 high, in a sheet 300 high, `top` is 100, so rows 100 to 199 are
  // copied.
  for (int row = 0; row < h; ++row)
    std::memcpy(&frame->pixels[std::size_t(row) * w * 4],
                &sheet.pixels[(std::size_t(top + row) * sheet.width + x) * 4], std::size_t(w) * 4);
  return frame;
}

// Shared by the badge and pack tiles.
void CollectedTileBase::ShowObjects(bool spritesheet) {
  // When false, the sprite-sheet object is left as it was, not switched off.
  if (spritesheet) SetActive(spritesheetGO, true);
  SetActive(overlayGO, true);
  SetActive(contentGO, true);
}

void CollectedTileBase::HideObjects() {
  SetActive(spritesheetGO, false);
  SetActive(overlayGO, false);
  SetActive(contentGO, false);
}

void CollectedTileBase::SetupConfetti() {
  // Without a confetti texture the width is 0, which gives no columns and so nothing to play.
  confettiSheet.Setup(confettiTexture ? confettiTexture->width : 0, confettiFrameWidth, confettiFrameHeight,
                      confettiFrameRate, confettiNumFrames);
  confettiSheet.prevTime = engine::time::Time();
}

void CollectedTileBase::ShowConfetti() {
  SetupConfetti();
  SetActive(spritesheetGO, false);
  if (auto* image = confetti.get()) image->SetEnabled(true);
  if (confettiTexture) ShowFrame(confettiSheet, *confettiTexture, 0, confetti.get());
}

void CollectedTileBase::HideSpritesheet() {
  SetActive(spritesheetGO, false);
  if (auto* image = thumb.get()) {
    image->sprite = nullptr;
    image->SetEnabled(false);
  }
}

void CollectedTileBase::ShowFrame(const SheetAnimation& animation, const engine::image::Texture& sheetTexture, int n,
                                  engine::ui::Image* target) {
  if (target == nullptr) return;
  const auto rect = FrameRect(n, animation.numColumns, animation.frameWidth, animation.frameHeight,
                              sheetTexture.width, sheetTexture.height);
  // A frame that can't be cut leaves the previous picture on the target.
  if (!rect) return;
  auto frame = CutFrame(sheetTexture, *rect);
  if (!frame) return;
  target->sprite = std::make_shared<engine::ui::Sprite>(
      engine::ui::Sprite{"frame" + std::to_string(n), frame->width, frame->height, engine::Vec2(0.5f), frame});
  target->SetEnabled(true);
}

void CollectedTileBase::Update() {
  if (!confettiTexture) return;
  if (const auto n = confettiSheet.Advance(engine::time::Time())) ShowFrame(confettiSheet, *confettiTexture, *n, confetti.get());
}

// The badge tile.
void CollectedBadgeUI::InitWithData(gt::BundleMetaRef m) {
  meta = std::move(m);
  rt = gameObject().GetComponent<engine::ui::RectTransform>();
}

void CollectedBadgeUI::Show() {
  gameObject().SetActive(true);
  HideObjects();
  StartRoutine(LoadThumb(), "LoadThumb");
}

engine::Routine CollectedBadgeUI::LoadThumb() {
  isSpriteSheet = false;
  if (!meta) co_return;
  // The local reference keeps this load on the badge it began with, even if InitWithData replaces
  // `meta` meanwhile.
  const gt::BundleMetaRef m = meta;
  if (m->type == k3DSticker) {
    const auto path = ThumbPath(m->thumb);
    if (!path) co_return;
    Load(*this, *path, false, [this](SpriteRef s) {
      // Set before the sprite is tested, so it means the load has finished, not that a picture
      // arrived.
      isThumbLoaded = true;
      if (!s) return;
      if (auto* image = thumb.get()) {
        image->sprite = ToUiSprite(s);
        image->SetEnabled(true);
      }
      ShowObjects(false);
    });
    co_return;
  }
  isSpriteSheet = true;
  if (!ar::IsReadableContentPath(m->imageUrl)) {
    engine::log::Error("=>CollectedBadgeUI::LoadThumb, the sprite sheet[" + m->imageUrl +
                       "] lies outside the download cache and the data folder");
    co_return;
  }
  // The read stands for a file request: it lands on the next frame.
  co_await engine::NextFrame{};
  auto decoded = std::make_shared<engine::image::Texture>(engine::image::DecodeFile(m->imageUrl.str()));
  // Frames are cut from these decoded pixels; the loader's sprite below only signals that the load
  // succeeded.
  texture = decoded;
  Load(*this, m->imageUrl, m->type == k2DSticker, [this, m](SpriteRef s) {
    isThumbLoaded = true;
    if (!s || !texture) return;
    // Timing starts here, once the sheet has loaded, so the loading time doesn't eat into the
    // animation.
    sheet.Setup(texture->width, m->frameWidth, m->frameHeight, m->framerate, m->numFrames);
    sheet.prevTime = engine::time::Time();
    SetupConfetti();
    ShowObjects(true);
    ShowFrame(sheet, *texture, 0, thumb.get());
    if (confettiTexture) ShowFrame(confettiSheet, *confettiTexture, 0, confetti.get());
  });
}

void CollectedBadgeUI::Update() {
  // The badge's sheet and its confetti keep separate clocks and may run at different rates.
  if (meta && isSpriteSheet && texture)
    if (const auto n = sheet.Advance(engine::time::Time())) ShowFrame(sheet, *texture, *n, thumb.get());
  CollectedTileBase::Update();
}

// The pack tile.
void CollectedPackUI::InitWithData(gt::PackConfigRef m) {
  meta = std::move(m);
  rt = gameObject().GetComponent<engine::ui::RectTransform>();
  isThumbLoaded = false;
}

std::optional<std::string> CollectedPackUI::PicturePath() const {
  if (!meta) return std::nullopt;
  // For a pack with id "p1" the keys are "downloaded_PackImage_p1" for the flag and
  // "downloaded_p1_packImageBgURL" for the path.
  if (engine::prefs::GetInt("downloaded_PackImage_" + meta->id, 0) == 1)
    return com::quenbury::glowtide::cache_paths::ResolveStoredPath(
        engine::prefs::GetString("downloaded_" + meta->id + "_packImageBgURL"));
  if (!ar::IsReadableContentPath(meta->packImage_bgPath)) {
    engine::log::Error("=>CollectedPackUI::Show, the pack picture[" + meta->packImage_bgPath +
                       "] lies outside the download cache and the data folder");
    return std::nullopt;
  }
  return meta->packImage_bgPath;
}

void CollectedPackUI::Show() {
  gameObject().SetActive(true);
  HideObjects();
  const auto path = PicturePath();
  if (!path) return;
  Load(*this, *path, true, [this](SpriteRef s) {
    isThumbLoaded = true;
    if (s)
      if (auto* image = thumb.get()) {
        image->sprite = ToUiSprite(s);
        image->SetEnabled(true);
      }
    // Runs even when no sprite came, so the pack's overlay and content still appear without the
    // picture.
    ShowObjects(true);
  });
}

// A badge slot.
void StickerBadgeUI::InitWithData(gt::BundleMetaRef m) {
  meta = std::move(m);
  rt = gameObject().GetComponent<engine::ui::RectTransform>();
}

void StickerBadgeUI::Enable() { SetActive(self, true); }
void StickerBadgeUI::Disable() { SetActive(self, false); }

// Drops the pictures but leaves the images enabled; HideThumb does the reverse, keeping the
// sprite.
void StickerBadgeUI::HideImage() {
  for (auto* image : {thumb.get(), background.get()})
    if (image != nullptr) image->sprite = nullptr;
}

void StickerBadgeUI::HideThumb() {
  if (auto* image = thumb.get()) image->SetEnabled(false);
}

void StickerBadgeUI::Show() {
  if (!meta) return;
  // Such a badge carries picture names rather than paths, so ThumbPath resolves them below.
  const bool shipped = meta->imageUrl.empty() && meta->type == k3DSticker;
  std::optional<std::string> thumbPath = meta->thumb, backgroundPath = meta->background;
  if (shipped) {
    const gt::BundleMetaRef known = gt::ApplicationData::Shared().GetBundleMetaFromId(meta->id);
    // The thumb found here is written into the metadata itself, so GetThumb returns it afterwards;
    // the background name stays local.
    if (meta->thumb.empty() && known) meta->thumb = known->thumb;
    std::string backgroundName = meta->background;
    if (backgroundName.empty() && known) backgroundName = known->background;
    thumbPath = ThumbPath(meta->thumb);
    backgroundPath = ThumbPath(backgroundName);
  } else {
    // Each picture is judged alone: if one path is refused, the other still loads.
    for (auto* path : {&thumbPath, &backgroundPath})
      if (*path && !ar::IsReadableContentPath(**path)) {
        engine::log::Error("=>StickerBadgeUI::Show, the picture[" + **path +
                           "] lies outside the download cache and the data folder");
        path->reset();
      }
  }
  const bool prefix = meta->type == k2DSticker;
  const gt::BundleMetaRef m = meta;
  if (thumbPath)
    Load(*this, *thumbPath, prefix, [this, m](SpriteRef s) {
      isThumbLoaded = true;
      auto* image = thumb.get();
      if (image == nullptr) return;
      if (s) {
        image->sprite = ToUiSprite(s);
        image->SetEnabled(true);
      }
      // Whether the badge is collected is asked when the load ends, not when Show was called. This
      // must follow the enabling above, or an uncollected badge's thumb would be visible.
      if (m->state == gt::ApplicationData::COLLECTABLE && !gt::ApplicationData::Shared().HasBeenCollected(m->id))
        image->SetEnabled(false);
      else
        image->color = engine::Color{1, 1, 1, 1};
    });
  if (backgroundPath)
    Load(*this, *backgroundPath, prefix, [this](SpriteRef s) {
      isBackgroundLoaded = true;
      auto* image = background.get();
      if (image == nullptr || !s) return;
      image->sprite = ToUiSprite(s);
      image->SetEnabled(true);
      image->color = engine::Color{1, 1, 1, 1};
    });
}

}  // namespace com::kelvane::ui
