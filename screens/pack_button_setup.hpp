#pragma once
// One button of the sticker-pack menu: the pack's title, its background picture from the download cache
// (a cached file that decodes as the placeholder is sent for download again), the new-stickers and
// to-download badges, the collectable and coming-soon banners. A tap opens the pack unless it is coming
// soon or still to be collected.
#include <string>

#include "content/pack_config.hpp"
#include "engine/object.hpp"
#include "engine/ui/graphic.hpp"
#include "framework/image_loader.hpp"

namespace engine::ui {
class Text;
}
namespace com::kelvane::glowtide {
class PacksUI;
}

class PackButtonSetup : public engine::Component {
 public:
  engine::Weak<engine::GameObject> namePlate;
  engine::Weak<engine::GameObject> namePlateGrey;
  engine::Weak<engine::GameObject> newSticker;
  engine::Weak<engine::GameObject> numToDlSticker;
  engine::Weak<engine::ui::Text> badgeCount;
  engine::Weak<engine::GameObject> collectable;
  engine::Weak<engine::GameObject> collectableBanner;
  engine::Weak<engine::GameObject> comingSoon;
  engine::Weak<engine::GameObject> comingSoonBanner;
  engine::Weak<engine::GameObject> genericBg;
  int packID = 0;
  std::string id;
  engine::Weak<com::kelvane::glowtide::PacksUI> packsUI;
  engine::Weak<engine::ui::Text> title;
  engine::Weak<engine::ui::Text> titleGrey;
  bool comingSoonFlag = false;
  bool collectableFlag = false;
  float scaleFactorHeight = 1.11f;
  bool isThumbLoaded = false;
  com::kelvane::glowtide::PackConfigRef meta;
  engine::Weak<engine::ui::Image> thumb;
  std::string packBackgroundImageName;
  float ratio = 1.0f;

  void SetButtonRatio();
  void SetBannerScaling();
  void SetHeightOfButton(float height);
  void Show();
  void LoadPackBackgroundImage();
  void OnThumbLoaded(com::kelvane::utils::SpriteRef sprite);
  void SetThumb(com::kelvane::utils::SpriteRef sprite);
  std::string GetThumb() const { return meta ? meta->packImage_bg.str() : std::string(); }
  void OnClick();
};
