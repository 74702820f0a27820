#pragma once
// A button's press feel: it shrinks while pressed and springs back when released, each with a sound,
// and the release becomes the app's click, `OnClickFinished`, `speedClick` seconds later. A new press
// or release meanwhile cancels the pending click, so a quick double tap gives one click; deactivating
// or destroying the button's object loses it, disabling only this component does not, and so does a hide
// of the screen it is on. A press the deactivation cut off leaves the button at rest for its next showing.
#include <functional>

#include "engine/ease.hpp"
#include "engine/event.hpp"
#include "engine/object.hpp"
#include "engine/tween.hpp"
#include "engine/ui/pointer_events.hpp"

namespace com::kelvane::animation {

class ButtonAnimator : public engine::Component,
                       public engine::ui::PointerDownHandler,
                       public engine::ui::PointerUpHandler {
 public:
  using ClickFinished = std::function<void()>;

  float speedDown = 0.2f;
  float speedUp = 0.4f;
  float speedClick = 0.3f;
  float scaleDown = 0.95f;
  engine::Ease downEase = engine::Ease::OutBounce;
  engine::Ease upEase = engine::Ease::OutBounce;
  engine::Event<> OnClickFinished;
  // When false, presses and releases are ignored entirely.
  bool isOK = true;

  void OnPointerDown(engine::ui::PointerEventData& data) override;
  bool TakesPresses() const override { return isOK; }
  void OnPointerUp(engine::ui::PointerEventData& data) override;
  void DispatchOnClickFinished();
  void OnPointerUpFinished(engine::ui::PointerEventData& data);

 protected:
  void OnDisable() override;
  // A click whose release came before the quit is not lost: it is delivered at once.
  void OnApplicationQuit() override;

 private:
  // Under an animator that is hidden or hiding: its screen is going out, and a click pending on it is lost.
  bool Leaving() const;
  engine::tween::Handle click_;
  engine::tween::Handle press_;
  // Down without its release yet.
  bool pressed_ = false;
};

}  // namespace com::kelvane::animation
