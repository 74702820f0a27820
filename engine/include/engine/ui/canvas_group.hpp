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
};

}  // namespace engine::ui
