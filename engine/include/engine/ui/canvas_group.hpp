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
  // Cleared: nothing under it takes a pointer event. Its raycast targets still drawn at least half opaque
  // take a touch's ray and stop it there, pressing nothing; fainter ones let it through to what lies under.
  bool deliversEvents = true;

  // What the enabled groups from `go` up its parents (up to and including one that ignores its
  // parents) allow together.
  static bool BlocksRaycastsAt(const GameObject& go);
  static bool InteractableAt(const GameObject& go);
  static bool DeliversEventsAt(const GameObject& go);
  static float AlphaAt(const GameObject& go);
};

}  // namespace engine::ui
