#pragma once
// Selectable widgets and the button.
#include "engine/event.hpp"
#include "engine/object.hpp"
#include "engine/ui/pointer_events.hpp"

namespace engine::ui {

class RectTransform;

// Takes presses for its object (so a press on a child lands here) and knows whether it may react.
class Selectable : public Component, public PointerDownHandler, public PointerUpHandler {
 public:
  bool interactable = true;

  // Its own flag and every canvas group above it (up to one that ignores its parents).
  bool IsInteractable() const;
  bool isPointerDown() const { return pointer_down_; }
  RectTransform& rectTransform() const;

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  bool TakesPresses() const override { return IsActiveAndEnabled() && IsInteractable(); }

 protected:
  void Awake() override;
  void OnDisable() override { pointer_down_ = false; }

 private:
  bool pointer_down_ = false;
};

class Button : public Selectable, public PointerClickHandler {
 public:
  Event<> onClick;

  void OnPointerClick(PointerEventData& data) override;
  // Clicks it as a press would, when active and interactable.
  void Press();
};

}  // namespace engine::ui
