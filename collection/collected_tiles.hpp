#pragma once
// The tiles of the collection popups: the badge just collected (a still thumbnail, or its sprite sheet
// playing, with a confetti sheet over it), the pack just collected (its picture) and one badge slot of
// the collection overviews (a badge not yet collected shows its background only).
#include <memory>
#include <optional>

#include "content/bundle_meta.hpp"
#include "content/pack_config.hpp"
#include "engine/image.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"

namespace com::kelvane::ui {

namespace gt = com::kelvane::glowtide;

// One sprite-sheet animation: frames left to right, top row first, all of one size.
struct SheetAnimation {
  int numColumns = 0;
  int frameWidth = 0;
  int frameHeight = 0;
  int numFrames = 0;
  double secondsPerFrame = 0;
  double totalAnimationTime = 0;
  double prevTime = 0;
  int currentIndex = -1;

  // Columns from the sheet's width; a frame size, rate or count of 0 gives no frames at all.
  void Setup(int sheetWidth, int frameW, int frameH, int frameRate, int frames);
  bool Playable() const { return numColumns > 0 && secondsPerFrame > 0 && numFrames > 0; }
  // The frame due at `now`; none when it is the one shown already or nothing plays.
  std::optional<int> Advance(double now);
};

// Frame n's rectangle in picture coordinates (origin bottom left); none with no columns or a frame size
// of 0, or when the rectangle leaves a sheet of that size.
std::optional<engine::Rect> FrameRect(int n, int numColumns, int frameWidth, int frameHeight, int sheetWidth,
                                      int sheetHeight);
// The pixels of `rect` as a picture of their own; none when it leaves the sheet.
std::shared_ptr<engine::image::Texture> CutFrame(const engine::image::Texture& sheet, const engine::Rect& rect);

// What the badge and pack tiles share: the sheet and confetti animations and the shown objects.
class CollectedTileBase : public engine::Component {
 public:
  engine::Weak<engine::GameObject> spritesheetGO, overlayGO, contentGO;
  engine::Weak<engine::ui::Image> thumb, confetti, background;
  bool isThumbLoaded = false;
  bool isBackgroundLoaded = false;
  engine::Weak<engine::ui::RectTransform> rt;
  std::shared_ptr<const engine::image::Texture> texture;
  // Authored.
  std::shared_ptr<const engine::image::Texture> confettiTexture;
  int confettiFrameWidth = 0, confettiFrameHeight = 0, confettiNumFrames = 0, confettiFrameRate = 0;
  bool isSpriteSheet = false;
  SheetAnimation sheet, confettiSheet;

  void ShowConfetti();
  void HideSpritesheet();
  void SetBadge() {}

 protected:
  void Update() override;
  void ShowObjects(bool spritesheet);
  void HideObjects();
  void SetupConfetti();
  void ShowFrame(const SheetAnimation& animation, const engine::image::Texture& sheetTexture, int n,
                 engine::ui::Image* target);
};

class CollectedBadgeUI : public CollectedTileBase {
 public:
  gt::BundleMetaRef meta;

  virtual void InitWithData(gt::BundleMetaRef m);
  void Show();
  std::string GetThumb() const { return meta ? meta->thumb.str() : std::string(); }

 protected:
  void Update() override;

 private:
  engine::Routine LoadThumb();
};

class CollectedPackUI : public CollectedTileBase {
 public:
  gt::PackConfigRef meta;

  virtual void InitWithData(gt::PackConfigRef m);
  void Show();
  std::string GetThumb() const { return meta ? meta->packImage_bg.str() : std::string(); }
  // The pack picture's file: the cached one when the downloader recorded it, else the configured path.
  std::optional<std::string> PicturePath() const;
};

class StickerBadgeUI : public engine::Component {
 public:
  engine::Weak<engine::GameObject> self;
  engine::Weak<engine::ui::Image> thumb, background;
  gt::BundleMetaRef meta;
  bool isThumbLoaded = false;
  bool isBackgroundLoaded = false;
  engine::Weak<engine::ui::RectTransform> rt;

  virtual void InitWithData(gt::BundleMetaRef m);
  void Enable();
  void Disable();
  void Show();
  void HideImage();
  void HideThumb();
  std::string GetThumb() const { return meta ? meta->thumb.str() : std::string(); }
  void ShowConfetti() {}
  void SetBadge() {}
};

}  // namespace com::kelvane::ui
