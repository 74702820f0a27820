#pragma once
// The root of an interactive game placed at the anchor: remembers the last anchor it saw and takes it, with
// its own scale, when the loader places it.
#include "ar/ar_object.hpp"

namespace com::kelvane::glowtide {

class ARGame : public com::kelvane::ar::ARObject {
 public:
  engine::Weak<engine::GameObject> anchorTransform;
  engine::Vec3 scaleInit;

  ARGame() : scaleInit(1.0f) {}
  void OnAnchorChanged(engine::GameObject* anchor) override;
  void PositionAtAnchor() override;
};

// Day-of-show content: the game's behaviour.
class ARDosGame : public ARGame {
 public:
  void OnAnchorChanged(engine::GameObject* anchor) override { ARGame::OnAnchorChanged(anchor); }
  void PositionAtAnchor() override { ARGame::PositionAtAnchor(); }
};

}  // namespace com::kelvane::glowtide
