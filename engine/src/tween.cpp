/*
 * Animates transforms, canvas groups, rectangles and plain values over time. A builder takes a
 * slot in one shared store and returns a handle made of the slot and its generation, through which
 * the tween can be adjusted or killed. Once a frame Step goes through the tweens in creation
 * order; Advance moves each one's clock, Apply writes the eased value, and Finish and Complete end
 * it. User callbacks run in the middle of this and may create or kill tweens, so the code looks a
 * tween up again by slot and generation after each one.
 */
#include "engine/tween.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::tween {
namespace {

enum class Kind : std::uint8_t {
  Value,  // the sink gets the value
  Position,
  LocalPosition,
  LocalScale,
  Rotation,
  LocalRotation,
  Alpha,
  Anchor,
  AnchorX,
  AnchorY,
  SizeDelta,
  Timer,
};

struct Tween {
  // Raised by one whenever the slot is taken again, which makes older handles and order entries
  // stop matching. The first tween in a slot gets 1, and Live rejects 0.
  std::uint32_t generation = 0;
  bool alive = false;
  bool started = false;
  // Set when the caller gave the start value; otherwise `from` is read from the object when the
  // tween starts.
  bool explicit_from = false;
  bool unscaled = false;
  bool has_object_life = false;
  bool has_target_life = false;
  Kind kind = Kind::Timer;
  Ease ease = kDefaultEase;
  LoopType loop_type = LoopType::Restart;
  // The number of runs; negative repeats without end, and 0 finishes on the step that starts the
  // tween.
  int loops = 1;
  float delay = 0;
  float duration = 0;
  double elapsed = 0;  // before the start: time waited; after it: time into the run
  long created_frame = 0;
  Vec4 from{0.0f};
  Vec4 to{0.0f};
  void* object = nullptr;              // the animated transform, canvas group or rectangle
  // Compared by address only and not dereferenced here.
  const GameObject* target = nullptr;  // what Kill(target) matches
  std::weak_ptr<char> object_life;
  std::weak_ptr<char> target_life;
  std::function<void(const Vec4&)> sink;
  std::function<void()> on_update;
  std::function<void()> on_complete;

  // The flags are needed because a weak pointer that was never set also reports expired; without
  // them a tween tied to nothing would count as lost at once.
  bool Lost() const {
    return (has_object_life && object_life.expired()) || (has_target_life && target_life.expired());
  }
};

struct Entry {
  std::uint32_t slot;
  std::uint32_t generation;
};

// Slots never move while a tween lives, so handles stay valid; `order` keeps creation order
// for stepping (a later tween on the same property wins).
struct Store {
  // Creating a tween can grow this vector and move its elements, so keep a slot number, not a
  // Tween pointer or reference, across a callback.
  std::vector<Tween> slots;
  std::vector<std::uint32_t> free;
  std::vector<Entry> order;
};

Store& S() {
  static Store s;
  return s;
}

// Drops the callbacks and whatever they captured right away, but keeps the generation for Create
// to raise. The entry in `order` stays until Step clears it out, and a second call on the same
// slot does nothing.
void Free(std::uint32_t slot) {
  Tween& t = S().slots[slot];
  if (!t.alive) return;
  t.alive = false;
  t.sink = nullptr;
  t.on_update = nullptr;
  t.on_complete = nullptr;
  t.object_life.reset();
  t.target_life.reset();
  t.object = nullptr;
  t.target = nullptr;
  S().free.push_back(slot);
}

void Step();

void Install() {
  static const bool installed = [] {
    Runtime::AddHook(Phase::Tweens, [] { Step(); });
    Runtime::AddResetHandler([] {
      auto& s = S();
      for (std::uint32_t i = 0; i < s.slots.size(); ++i) Free(i);
      s.order.clear();
    });
    return true;
  }();
  (void)installed;
}

// Turns a slot and generation into the tween, or null when it has ended or the slot now belongs to
// another. The pointer is good only until a tween may next be created.
Tween* Live(std::uint32_t slot, std::uint32_t generation) {
  auto& s = S();
  if (generation == 0 || slot >= s.slots.size()) return nullptr;
  Tween& t = s.slots[slot];
  return (t.alive && t.generation == generation) ? &t : nullptr;
}

Handle Create(Kind kind, float duration, Vec4 to) {
  Install();
  auto& s = S();
  std::uint32_t slot;
  if (!s.free.empty()) {
    slot = s.free.back();
    s.free.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(s.slots.size());
    s.slots.emplace_back();
  }
  Tween& t = s.slots[slot];
  // Read before the slot is wiped: if slot 3 last held generation 4, the new tween gets 5 and an
  // old handle for (3, 4) finds nothing.
  const std::uint32_t generation = t.generation + 1;
  t = Tween{};
  t.generation = generation;
  t.alive = true;
  t.kind = kind;
  t.duration = std::max(0.0f, duration);
  t.to = to;
  t.created_frame = time::FrameCount();
  s.order.push_back({slot, generation});
  return Handle(slot, generation);
}

Vec4 FromQuat(const Quat& q) { return Vec4(q.x, q.y, q.z, q.w); }
// The Quat constructor takes w first, while the Vec4 form keeps it last.
Quat ToQuat(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }

// Reads the property in the layout Apply writes, so single numbers sit in x, for AnchorY too.
// Value and Timer have no property to read and give back `from`.
Vec4 Current(const Tween& t) {
  switch (t.kind) {
    case Kind::Position: return Vec4(static_cast<Transform*>(t.object)->position(), 0.0f);
    case Kind::LocalPosition: return Vec4(static_cast<Transform*>(t.object)->localPosition, 0.0f);
    case Kind::LocalScale: return Vec4(static_cast<Transform*>(t.object)->localScale, 0.0f);
    case Kind::Rotation: return FromQuat(static_cast<Transform*>(t.object)->rotation());
    case Kind::LocalRotation: return FromQuat(static_cast<Transform*>(t.object)->localRotation);
    case Kind::Alpha: return Vec4(static_cast<ui::CanvasGroup*>(t.object)->alpha, 0, 0, 0);
    case Kind::Anchor: return Vec4(static_cast<ui::RectTransform*>(t.object)->anchoredPosition(), 0, 0);
    case Kind::AnchorX: return Vec4(static_cast<ui::RectTransform*>(t.object)->anchoredPosition().x, 0, 0, 0);
    case Kind::AnchorY: return Vec4(static_cast<ui::RectTransform*>(t.object)->anchoredPosition().y, 0, 0, 0);
    case Kind::SizeDelta: return Vec4(static_cast<ui::RectTransform*>(t.object)->sizeDelta, 0, 0);
    case Kind::Value:
    case Kind::Timer: break;
  }
  return t.from;
}

// Writes the value at eased progress `e`; false when the tween went away meanwhile.
bool Apply(std::uint32_t slot, float e) {
  Tween& t = S().slots[slot];
  const std::uint32_t generation = t.generation;
  // Rotations are blended on the sphere; the other kinds are linear in each component, so 2 to 10
  // at progress 0.25 gives 4. Progress comes from the ease, not straight from time.
  if (t.kind == Kind::Rotation || t.kind == Kind::LocalRotation) {
    Quat q = glm::slerp(ToQuat(t.from), ToQuat(t.to), e);
    auto* tr = static_cast<Transform*>(t.object);
    if (t.kind == Kind::Rotation)
      tr->SetRotation(q);
    else
      tr->localRotation = q;
  } else {
    const Vec4 v = t.from + (t.to - t.from) * e;
    switch (t.kind) {
      case Kind::Value: {
        // Moved out for the call: the sink may create tweens (growing the store) or kill this one.
        auto sink = std::move(t.sink);
        if (sink) sink(v);
        if (Tween* again = Live(slot, generation)) again->sink = std::move(sink);
        break;
      }
      case Kind::Position: static_cast<Transform*>(t.object)->SetPosition(Vec3(v)); break;
      case Kind::LocalPosition: static_cast<Transform*>(t.object)->localPosition = Vec3(v); break;
      case Kind::LocalScale: static_cast<Transform*>(t.object)->localScale = Vec3(v); break;
      case Kind::Alpha: static_cast<ui::CanvasGroup*>(t.object)->alpha = v.x; break;
      case Kind::Anchor: static_cast<ui::RectTransform*>(t.object)->SetAnchoredPosition(Vec2(v)); break;
      case Kind::AnchorX: {
        auto* rt = static_cast<ui::RectTransform*>(t.object);
        // Takes the other axis from the rectangle as it is now, so an X tween and a Y tween can
        // run on it together.
        rt->SetAnchoredPosition(Vec2(v.x, rt->anchoredPosition().y));
        break;
      }
      case Kind::AnchorY: {
        auto* rt = static_cast<ui::RectTransform*>(t.object);
        rt->SetAnchoredPosition(Vec2(rt->anchoredPosition().x, v.x));
        break;
      }
      case Kind::SizeDelta: static_cast<ui::RectTransform*>(t.object)->sizeDelta = Vec2(v); break;
      case Kind::Rotation:
      case Kind::LocalRotation:
      case Kind::Timer: break;
    }
  }
  // `t` may dangle once the sink has run, so the tween is looked up afresh.
  Tween* live = Live(slot, generation);
  if (!live) return false;
  if (live->on_update) {
    // Moved out for the same reason as the sink, and put back only if the tween is still live.
    auto fn = std::move(live->on_update);
    fn();
    live = Live(slot, generation);
    if (!live) return false;
    live->on_update = std::move(fn);
  }
  return true;
}

void Complete(std::uint32_t slot) {
  // The slot is freed before the callback runs, so the callback sees its own tween as ended and a
  // tween it creates may reuse the very same slot.
  auto fn = std::move(S().slots[slot].on_complete);
  Free(slot);
  if (fn) fn();
}

// Progress at the end of the whole run: ping-pong with an even number of runs ends where it began.
float FinalProgress(const Tween& t) {
  // Two ping-pong runs end at 0, three at 1. An endless tween completed through Kill has negative
  // `loops` and ends at 1.
  return (t.loop_type == LoopType::PingPong && t.loops > 0 && t.loops % 2 == 0) ? 0.0f : 1.0f;
}

// Writes the exact end value before completing, as the last frame rarely lands on it. If a
// callback in Apply kills the tween, on_complete does not run.
void Finish(std::uint32_t slot) {
  Tween& t = S().slots[slot];
  const std::uint32_t generation = t.generation;
  if (!Apply(slot, Evaluate(t.ease, FinalProgress(t)))) return;
  if (Live(slot, generation)) Complete(slot);
}

// Frame steps add up with rounding; a run ends when it is this close to its end.
constexpr double kTimeEpsilon = 1e-6;

// Moves one tween on by a frame: waits out the delay, captures the start value, then works out
// which run it is in and how far. A tween whose object or target is gone is freed without its
// callbacks being called.
void Advance(std::uint32_t slot, double sdt, double udt) {
  Tween& t = S().slots[slot];
  if (t.Lost()) {
    Free(slot);
    return;
  }
  const double dt = t.unscaled ? udt : sdt;
  // Only a started tween freezes. One still waiting goes on even with a zero step, so a tween
  // without delay still starts and writes its first value while scaled time stands still.
  if (t.started && dt <= 0.0) return;  // frozen
  t.elapsed += dt;
  if (!t.started) {
    if (t.elapsed + kTimeEpsilon < t.delay) return;
    t.started = true;
    // Time beyond the delay counts towards the run: with a delay of 0.5 and steps of 0.2, the
    // third step reaches 0.6 and the run starts 0.1 in.
    t.elapsed = std::max(0.0, t.elapsed - t.delay);
    // Read now and not at creation, so changes made to the property during the delay are
    // respected.
    if (!t.explicit_from) t.from = Current(t);
    // A quaternion and its negative are the same rotation; flipping the sign brings both ends to
    // the same side, so the blend goes the shorter way round.
    if ((t.kind == Kind::Rotation || t.kind == Kind::LocalRotation) && glm::dot(t.from, t.to) < 0) t.to = -t.to;
  }
  // Must come before the divisions by the duration below.
  if (t.duration <= 0.0f) {
    Finish(slot);
    return;
  }
  const double duration = t.duration;
  // Three runs of 2 seconds finish at 6, with the final value written by Finish.
  if (t.loops >= 0 && t.elapsed + kTimeEpsilon >= duration * t.loops) {
    Finish(slot);
    return;
  }
  // Folds endless time into one cycle, so it doesn't grow. A ping-pong cycle is two runs, which
  // keeps the direction right: with duration 2, a time of 7.5 becomes 3.5, in the second, backward
  // run.
  if (t.loops < 0) t.elapsed = std::fmod(t.elapsed, duration * (t.loop_type == LoopType::PingPong ? 2.0 : 1.0));
  // The tolerance may count a run as begun slightly early, which leaves a tiny negative remainder;
  // the max below lifts it to 0. Continuing with 3.5 and duration 2: one full run, progress 0.75,
  // turned round to 0.25.
  const double runs = std::floor((t.elapsed + kTimeEpsilon) / duration);
  float p = static_cast<float>(std::max(0.0, t.elapsed - runs * duration) / duration);
  if (t.loop_type == LoopType::PingPong && static_cast<long>(runs) % 2 == 1) p = 1.0f - p;
  Apply(slot, Evaluate(t.ease, p));
}

void Step() {
  auto& s = S();
  const long frame = time::FrameCount();
  const double sdt = time::DeltaTime();
  const double udt = time::UnscaledDeltaTime();
  // Tweens made during this step (or earlier in this frame) wait for the next frame.
  const std::size_t n = s.order.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Copied, because a callback that creates a tween may reallocate `order`.
    const Entry e = s.order[i];
    Tween* t = Live(e.slot, e.generation);
    if (!t || t->created_frame >= frame) continue;
    Advance(e.slot, sdt, udt);
  }
  // Ended entries are removed only after the pass, so the indices stay steady while callbacks kill
  // tweens.
  s.order.erase(std::remove_if(s.order.begin(), s.order.end(),
                               [](const Entry& e) { return Live(e.slot, e.generation) == nullptr; }),
                s.order.end());
}

// Makes a tween that writes to an object and is lost when `life` expires. `from` is left to be
// read at the start.
Handle Property(Kind kind, float duration, Vec4 to, void* object, const GameObject& owner, const LifeToken& life) {
  Handle h = Create(kind, duration, to);
  // Create has just appended its entry, so the last one in `order` is the new tween.
  Tween& t = S().slots[S().order.back().slot];
  t.object = object;
  t.object_life = life;
  t.has_object_life = true;
  t.target = &owner;
  return h;
}

// Makes a tween that feeds a function. It is tied to no object, so unless SetTarget is called it
// runs until it finishes or is killed, and whatever the sink captured must last as long.
Handle MakeValue(Vec4 from, Vec4 to, float duration, std::function<void(const Vec4&)> sink) {
  Handle h = Create(Kind::Value, duration, to);
  Tween& t = S().slots[S().order.back().slot];
  t.from = from;
  t.explicit_from = true;
  t.sink = std::move(sink);
  return h;
}

}  // namespace

// ---- Handle ----

bool Handle::IsActive() const {
  const Tween* t = Live(slot_, generation_);
  return t && !t->Lost();
}

void Handle::Kill(bool complete) {
  Tween* t = Live(slot_, generation_);
  if (!t) return;
  // Completing a lost tween would write to an object that may be gone, so it is just freed,
  // without on_complete.
  if (complete && !t->Lost()) {
    if (!t->started) {
      t->started = true;
      // The end value is worked out from `from` as well, and an even ping-pong ends exactly there,
      // so it must be captured even when the tween never started.
      if (!t->explicit_from) t->from = Current(*t);
    }
    Finish(slot_);
  } else {
    Free(slot_);
  }
}

Handle& Handle::SetEase(Ease ease) {
  if (Tween* t = Live(slot_, generation_)) t->ease = ease;
  return *this;
}

// Has an effect only until the tween starts, as the delay isn't looked at afterwards.
Handle& Handle::SetDelay(float seconds) {
  if (Tween* t = Live(slot_, generation_)) t->delay = std::max(0.0f, seconds);
  return *this;
}

Handle& Handle::SetLoops(int loops, LoopType type) {
  if (Tween* t = Live(slot_, generation_)) {
    t->loops = loops < 0 ? -1 : loops;
    t->loop_type = type;
  }
  return *this;
}

Handle& Handle::SetUnscaled(bool unscaled) {
  if (Tween* t = Live(slot_, generation_)) t->unscaled = unscaled;
  return *this;
}

// Replaces the object that Kill(target) matches and adds its life as a second condition; the life
// of the animated object is still watched.
Handle& Handle::SetTarget(const GameObject& target) {
  if (Tween* t = Live(slot_, generation_)) {
    t->target = &target;
    t->target_life = target.Life();
    t->has_target_life = true;
  }
  return *this;
}

Handle& Handle::OnComplete(std::function<void()> fn) {
  if (Tween* t = Live(slot_, generation_)) t->on_complete = std::move(fn);
  return *this;
}

Handle& Handle::OnUpdate(std::function<void()> fn) {
  if (Tween* t = Live(slot_, generation_)) t->on_update = std::move(fn);
  return *this;
}

// ---- builders ----

Handle Value(float from, float to, float duration, std::function<void(float)> on_value) {
  return MakeValue(Vec4(from, 0, 0, 0), Vec4(to, 0, 0, 0), duration,
                   [f = std::move(on_value)](const Vec4& v) { if (f) f(v.x); });
}

Handle Value(Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> on_value) {
  return MakeValue(Vec4(from, 0, 0), Vec4(to, 0, 0), duration,
                   [f = std::move(on_value)](const Vec4& v) { if (f) f(Vec2(v)); });
}

Handle Value(Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> on_value) {
  return MakeValue(Vec4(from, 0), Vec4(to, 0), duration,
                   [f = std::move(on_value)](const Vec4& v) { if (f) f(Vec3(v)); });
}

Handle Value(Color from, Color to, float duration, std::function<void(Color)> on_value) {
  return MakeValue(Vec4(from.r, from.g, from.b, from.a), Vec4(to.r, to.g, to.b, to.a), duration,
                   [f = std::move(on_value)](const Vec4& v) { if (f) f(Color{v.x, v.y, v.z, v.w}); });
}

Handle ValueInt(int from, int to, float duration, std::function<void(int)> on_value) {
  // Interpolated as a float and rounded to the nearest integer: 0 to 3 at eased progress 0.5 is
  // 1.5 and gives 2.
  return MakeValue(Vec4(static_cast<float>(from), 0, 0, 0), Vec4(static_cast<float>(to), 0, 0, 0), duration,
                   [f = std::move(on_value)](const Vec4& v) { if (f) f(static_cast<int>(std::lround(v.x))); });
}

Handle Move(Transform& t, Vec3 to, float duration) {
  return Property(Kind::Position, duration, Vec4(to, 0), &t, t.gameObject(), t.gameObject().Life());
}

Handle LocalMove(Transform& t, Vec3 to, float duration) {
  return Property(Kind::LocalPosition, duration, Vec4(to, 0), &t, t.gameObject(), t.gameObject().Life());
}

Handle LocalScale(Transform& t, Vec3 to, float duration) {
  return Property(Kind::LocalScale, duration, Vec4(to, 0), &t, t.gameObject(), t.gameObject().Life());
}

Handle LocalScale(Transform& t, float to, float duration) { return LocalScale(t, Vec3(to), duration); }

// The angles become a quaternion, so full turns are lost: a target of 370 degrees about one axis
// ends like 10, reached the shorter way round.
Handle Rotate(Transform& t, Vec3 euler_degrees, float duration) {
  return Property(Kind::Rotation, duration, FromQuat(QuatFromEuler(euler_degrees)), &t, t.gameObject(),
                  t.gameObject().Life());
}

Handle LocalRotate(Transform& t, Vec3 euler_degrees, float duration) {
  return Property(Kind::LocalRotation, duration, FromQuat(QuatFromEuler(euler_degrees)), &t, t.gameObject(),
                  t.gameObject().Life());
}

// Watches the component's own life token, where the transform tweens watch their game object's;
// Kill(target) still matches by the game object.
Handle Fade(ui::CanvasGroup& group, float to, float duration) {
  return Property(Kind::Alpha, duration, Vec4(to, 0, 0, 0), &group, group.gameObject(), group.Life());
}

Handle AnchorPos(ui::RectTransform& rect, Vec2 to, float duration) {
  return Property(Kind::Anchor, duration, Vec4(to, 0, 0), &rect, rect.gameObject(), rect.Life());
}

Handle AnchorPosX(ui::RectTransform& rect, float to, float duration) {
  return Property(Kind::AnchorX, duration, Vec4(to, 0, 0, 0), &rect, rect.gameObject(), rect.Life());
}

Handle AnchorPosY(ui::RectTransform& rect, float to, float duration) {
  return Property(Kind::AnchorY, duration, Vec4(to, 0, 0, 0), &rect, rect.gameObject(), rect.Life());
}

Handle SizeDelta(ui::RectTransform& rect, Vec2 to, float duration) {
  return Property(Kind::SizeDelta, duration, Vec4(to, 0, 0), &rect, rect.gameObject(), rect.Life());
}

// Writes no property; it only lets time pass, with on_update and on_complete as its effects.
Handle Timer(float duration) { return Create(Kind::Timer, duration, Vec4(0.0f)); }

// The delay is used as the timer's duration. Even a delay of 0 does not call `fn` here, but on a
// step in a later frame.
Handle DelayedCall(float delay, std::function<void()> fn, bool unscaled) {
  Handle h = Timer(delay);
  h.SetUnscaled(unscaled).OnComplete(std::move(fn));
  return h;
}

// ---- queries ----

int Kill(const GameObject& target) {
  auto& s = S();
  int killed = 0;
  for (std::uint32_t i = 0; i < s.slots.size(); ++i)
    if (s.slots[i].alive && s.slots[i].target == &target) {
      Free(i);
      ++killed;
    }
  return killed;
}

int KillAll() {
  auto& s = S();
  int killed = 0;
  for (std::uint32_t i = 0; i < s.slots.size(); ++i)
    if (s.slots[i].alive) {
      Free(i);
      ++killed;
    }
  return killed;
}

// Lost tweens keep their slot until the next step reaches them, so they are left out here.
int ActiveCount() {
  int n = 0;
  for (const Tween& t : S().slots) n += (t.alive && !t.Lost()) ? 1 : 0;
  return n;
}

bool IsTweening(const GameObject& target) {
  for (const Tween& t : S().slots)
    if (t.alive && !t.Lost() && t.target == &target) return true;
  return false;
}

}  // namespace engine::tween
