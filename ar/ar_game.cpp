/*
 * Turns a game to the camera on each anchor event and places it at the last non-null anchor.
 */
#include "ar/ar_game.hpp"

namespace com::kelvane::glowtide {

void ARGame::OnAnchorChanged(engine::GameObject* anchor) {
  FaceCamera();
  if (anchor != nullptr) anchorTransform = anchor;
}

void ARGame::PositionAtAnchor() {
  if (anchorTransform) transform().SetPosition(anchorTransform->transform().position());
  transform().localScale = scaleInit;
}

}  // namespace com::kelvane::glowtide
