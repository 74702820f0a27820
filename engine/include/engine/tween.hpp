#pragma once
// Tweens: values and object properties animated over time, stepped once per frame (tween phase).
//   tween::LocalScale(t, Vec3(1), 0.5f).SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete([] { ... });
// A tween starts on the frame after the one that created it and runs in scaled game time unless made
// unscaled, so a time scale of 0 holds it. Its start value is read when its delay has passed, unless
// given. A tween tied to an object or component ends, without completing, when that target is destroyed.
#include <cstdint>
#include <functional>

#include "engine/ease.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"

namespace engine {
namespace ui {
class CanvasGroup;
class RectTransform;
}  // namespace ui

namespace tween {

enum class LoopType { Restart, PingPong };

// Refers to one tween; reads as inactive once the tween has completed, been killed or lost its target.
class Handle {
 public:
  Handle() = default;
  Handle(std::uint32_t slot, std::uint32_t generation) : slot_(slot), generation_(generation) {}

  bool IsActive() const;
  // Ends the tween; with `complete` it first jumps to its end value and runs its completion.
  void Kill(bool complete = false);

  Handle& SetEase(Ease ease);
  Handle& SetDelay(float seconds);
  // loops < 0 repeats forever (and never completes); 1 is a single run.
  Handle& SetLoops(int loops, LoopType type = LoopType::Restart);
  Handle& SetUnscaled(bool unscaled = true);
  // Kill(target) ends it; the target's destruction ends it too.
  Handle& SetTarget(const GameObject& target);
  Handle& OnComplete(std::function<void()> fn);
  // After every step that changed the value.
  Handle& OnUpdate(std::function<void()> fn);

 private:
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;  // 0: no tween
};

// Value tweens: the sink gets the current value at every step.
Handle Value(float from, float to, float duration, std::function<void(float)> on_value);
Handle Value(Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> on_value);
Handle Value(Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> on_value);
Handle Value(Color from, Color to, float duration, std::function<void(Color)> on_value);
// Rounded to the nearest integer.
Handle ValueInt(int from, int to, float duration, std::function<void(int)> on_value);

// Object properties; the tween's target is the object that owns them.
Handle Move(Transform& t, Vec3 to, float duration);       // world position
Handle LocalMove(Transform& t, Vec3 to, float duration);
Handle LocalScale(Transform& t, Vec3 to, float duration);
Handle LocalScale(Transform& t, float to, float duration);  // all three axes
Handle Rotate(Transform& t, Vec3 euler_degrees, float duration);  // world, shortest way
Handle LocalRotate(Transform& t, Vec3 euler_degrees, float duration);
Handle Fade(ui::CanvasGroup& group, float to, float duration);
Handle AnchorPos(ui::RectTransform& rect, Vec2 to, float duration);
Handle AnchorPosX(ui::RectTransform& rect, float to, float duration);
Handle AnchorPosY(ui::RectTransform& rect, float to, float duration);
Handle SizeDelta(ui::RectTransform& rect, Vec2 to, float duration);

// Only a completion, `duration` after its start.
Handle Timer(float duration);
// Runs `fn` once after `delay`.
Handle DelayedCall(float delay, std::function<void()> fn, bool unscaled = false);

// Kills every tween whose target is `target`, without completing them; returns how many.
int Kill(const GameObject& target);
int KillAll();
int ActiveCount();
bool IsTweening(const GameObject& target);

}  // namespace tween
}  // namespace engine
