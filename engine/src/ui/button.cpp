/*
 * Lets a pointer press a control or raise a button's click, as long as its own flag and the canvas
 * groups over it allow interaction.
 */
#include "engine/ui/button.hpp"

#include "engine/ui/canvas_group.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

void Selectable::Awake() { RectTransform::Ensure(gameObject()); }

RectTransform& Selectable::rectTransform() const { return RectTransform::Ensure(gameObject()); }

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::InteractableAt(gameObject()); }

void Selectable::OnPointerDown(PointerEventData&) {
  if (IsActiveAndEnabled() && IsInteractable()) pointer_down_ = true;
}

// Unconditional, so a control made non-interactable while held still comes up.
void Selectable::OnPointerUp(PointerEventData&) { pointer_down_ = false; }

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick.Raise();
}

}  // namespace engine::ui
