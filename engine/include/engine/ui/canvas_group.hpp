#pragma once
#include "engine/object.hpp"

namespace engine::ui {

// Alpha and raycast blocking shared by everything under its object.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // What the enabled groups from `go` up its parents (up to and including one that ignores its
  // parents) allow together.
  static bool BlocksRaycastsAt(const GameObject& go);
  static bool InteractableAt(const GameObject& go);
  static float AlphaAt(const GameObject& go);
};

}  // namespace engine::ui
