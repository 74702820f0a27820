#pragma once
// The sticker screen (scene object "Stickers"). Only the rail reference and
// the show and hide operations the data manager calls are here so far.
#include "engine/log.hpp"
#include "engine/object.hpp"

namespace com::kelvane::glowtide {

class StickersUI : public engine::Component {
 public:
  engine::Weak<engine::GameObject> stickersCarousel;

  void ShowStickers() { engine::log::Info("=>StickersUI::ShowStickers"); }
  void HideStickers() {}
};

}  // namespace com::kelvane::glowtide
