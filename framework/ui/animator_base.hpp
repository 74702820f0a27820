#pragma once
// Base of the show/hide animators that screens come in and go out with. Each is shown or hidden;
// asking for the state it is in does nothing. A hidden animator ends with its object deactivated.
#include <functional>

#include "engine/ease.hpp"
#include "engine/object.hpp"
#include "engine/tween.hpp"
#include "engine/ui/canvas_group.hpp"

namespace com::kelvane::animation {

// `gate` takes touches once `fade` has drawn `seen` at least half opaque (at once when it already is): a
// finger reaches only what the user can see, not something still (nearly) transparent over what lies below.
void GateTouchesUntilSeen(engine::tween::Handle fade, engine::ui::CanvasGroup& gate, engine::ui::CanvasGroup& seen);

class AnimatorBase : public engine::Component {
 public:
  using Callback = std::function<void()>;

  bool resetOnInit = false;
  bool isHidden = false;  // a fresh animator counts as shown
  float speedShow = 0.5f;
  float speedHide = 0.2f;
  float delayShow = 0.0f;
  float delayHide = 0.0f;
  engine::Ease easeShow = engine::Ease::OutBack;
  engine::Ease easeHide = engine::Ease::InSine;
  Callback OnHideComplete;
  Callback OnShowComplete;
  bool hasInit = false;

  // Runs before the animator's first frame: resets the animators on the object and below it when
  // asked to and not yet initialised. Callable on other animators.
  virtual void FirstFrameReset();
  virtual void ShowDelayed();
  virtual void Show();
  virtual void ShowWithDelay(float delay);
  virtual void OnShow();
  virtual void SetOnShowComplete(Callback callback);
  // Hidden at once: tweens of the object cancelled, object deactivated.
  virtual void ResetState();
  virtual void HideDelayed();
  virtual void Hide();
  virtual void HideWithDelay(float delay);
  virtual void OnHide();
  virtual void SetOnHideComplete(Callback callback);

  // While one lives, a hide asked of an animator of the loaded scene (not one kept across loads) ends at
  // once (hidden pose, object deactivated, hide-complete callback): a screen that a scene load creates
  // outside its state starts hidden, with no hide animation.
  class StartHidden {
   public:
    StartHidden();
    ~StartHidden();
    StartHidden(const StartHidden&) = delete;
    StartHidden& operator=(const StartHidden&) = delete;
    static bool Active();
  };

 protected:
  void Start() override { FirstFrameReset(); }
  // Whatever makes the object show again, it takes touches again.
  void OnEnable() override;
  // A leaving element presses nothing from the hide's request on: a touch over what it still draws stops
  // there, one over its clear parts goes to what lies under. A coming one takes touches as its show tween
  // starts, after its delay.
  void StopTouches();
  // Call after CancelTweens, which would also cancel it.
  void TakeTouchesAfter(float delay);
  // The element takes touches once `fade` has drawn `group` at least half opaque.
  void TakeTouchesOnceSeen(engine::tween::Handle fade, engine::ui::CanvasGroup& group);
  bool IsTouchGate(const engine::ui::CanvasGroup* group) const { return group && group == touchGate_.get(); }
  // Cancels every running tween of the object, without completing them.
  void CancelTweens();
  // Completions for tweens; they do nothing once this animator is gone.
  Callback ShowDone();
  Callback HideDone();
  // Stands in for a tween whose animated part is missing, so the show or hide still ends on time.
  engine::tween::Handle Wait(float delay, float duration, Callback done);

 private:
  // A hide under StartHidden: ends at once. False when it is not one.
  bool HiddenAtStart();
  // A group of the animator's own, so the scene's groups keep their settings.
  engine::Weak<engine::ui::CanvasGroup> touchGate_;
};

}  // namespace com::kelvane::animation
