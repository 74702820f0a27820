#pragma once
// The sticker screen (scene object "Stickers"). Only the rail reference, the
// show and hide operations the data manager calls, and the step from the
// placement instructions to the rail once an anchor stands are here so far.
#include "engine/event.hpp"
#include "engine/log.hpp"
#include "engine/object.hpp"

namespace com::kelvane::glowtide {

class StickersUI : public engine::Component {
 public:
  engine::Weak<engine::GameObject> stickersCarousel;

  void ShowStickers() { engine::log::Info("=>StickersUI::ShowStickers"); }
  void HideStickers() {}

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Connection anchorConnection_;
  engine::Connection stateConnection_;
};

}  // namespace com::kelvane::glowtide
