/*
 * Plays the states of a controller on a game object. Each frame Advance moves the current state's
 * clock, writes its curves into component fields, sends the events passed and then takes at most
 * one transition. Curves and events reach components through two registries, filled by the
 * Register functions. Parameter setters only store values, which the transitions test at the next
 * Advance. A state_ of -1 means that no state is entered yet; Ready and Advance then enter the
 * default one. Event methods can run any code, so the animator is checked again after each send.
 */
#include "engine/render/animator.hpp"

#include <cmath>
#include <utility>

#include "animation_phase.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/time.hpp"

namespace engine::render {

namespace {

struct Receiver {
  std::type_index type;
  AnimationMethod method;
};

// A multimap, since components of several types may answer to one name; RegisterAnimationMethod
// keeps one entry for each name and type.
std::multimap<std::string, Receiver, std::less<>>& Methods() {
  static std::multimap<std::string, Receiver, std::less<>> methods;
  return methods;
}

std::map<std::pair<std::string, std::string>, AnimatedFloat, std::less<>>& AnimatedFloats() {
  static std::map<std::pair<std::string, std::string>, AnimatedFloat, std::less<>> floats;
  return floats;
}

// The registered field a curve sets; null when the target, its component or the property is missing.
float* CurveTarget(GameObject& animated, const AnimatedProperty& p, std::string& missing) {
  auto access = AnimatedFloats().find(std::pair(p.component, p.property));
  if (access == AnimatedFloats().end()) {
    missing = "no animatable property '" + p.property + "' on '" + p.component + "'";
    return nullptr;
  }
  GameObject* target = &animated;
  if (!p.path.empty()) {
    Transform* child = animated.transform().Find(p.path);
    if (!child) {
      missing = "no child '" + p.path + "'";
      return nullptr;
    }
    target = &child->gameObject();
  }
  // The accessor is tried on the live components in order, and the first field that is not null
  // wins.
  for (const auto& c : target->components())
    if (!c->IsDestroyed())
      if (float* field = access->second(*c)) return field;
  missing = "no '" + p.component + "' on '" + target->name + "'";
  return nullptr;
}

}  // namespace

void RegisterAnimatedFloat(std::string component, std::string property, AnimatedFloat access) {
  AnimatedFloats().insert_or_assign(std::pair(std::move(component), std::move(property)), std::move(access));
}

void RegisterAnimationMethod(std::string name, std::type_index receiver, AnimationMethod method) {
  auto [first, last] = Methods().equal_range(name);
  for (auto it = first; it != last; ++it)
    if (it->second.type == receiver) {
      it->second.method = std::move(method);
      return;
    }
  Methods().emplace(std::move(name), Receiver{receiver, std::move(method)});
}

bool SendAnimationEvent(GameObject& target, const AnimationEvent& event) {
  auto [first, last] = Methods().equal_range(event.functionName);
  bool received = false;
  // A method may destroy components or the whole target, so the loop below runs over weak
  // references taken before the first call.
  const Weak<GameObject> alive(&target);
  std::vector<Weak<Component>> components;
  for (const auto& c : target.components())
    if (!c->IsDestroyed()) components.emplace_back(c.get());
  for (const Weak<Component>& c : components) {
    // One receiver does not stop the rest: each matching method is tried on each component still
    // alive.
    for (auto it = first; it != last && c && alive; ++it)
      if (it->second.method(*c, event)) received = true;
  }
  if (!received)
    log::Error("AnimationEvent '" + event.functionName + "' on animated object '" + target.name +
               "' has no receiver!");
  return received;
}

void Animator::Awake() {
  detail::Enrol(this, [](Animator& a) { a.Advance(time::DeltaTime()); });
}

void Animator::OnDisable() {
  // Enabled again, the animator starts over from the default state with its triggers cleared.
  state_ = -1;
  // Reads controller_ directly, as controller() could look one up by name here. Bool, int and
  // float values survive the disabling.
  if (const AnimatorController* c = controller_.get())
    for (const AnimatorParameter& p : c->parameters)
      if (p.type == ParameterType::Trigger) values_.erase(p.name);
}

// Values and state index belong to the old controller, so both are dropped; the default state is
// entered at the next use.
void Animator::SetController(ControllerRef c) {
  controller_ = std::move(c);
  values_.clear();
  state_ = -1;
}

const AnimatorController* Animator::controller() {
  // The lookup is repeated at each call until it succeeds, so the controller may be added after
  // the animator. Once one is held, a change of controllerName has no effect.
  if (!controller_ && !controllerName.empty())
    if (ControllerRef found = FindController(controllerName)) SetController(std::move(found));
  return controller_.get();
}

// After true, controller_ is set and state_ is entered, so callers may index the states without a
// check of their own.
bool Animator::Ready(std::string_view operation) {
  const AnimatorController* c = controller();
  if (!c) {
    log::Warning("Animator on '" + gameObject().name + "' is not playing an AnimatorController (" +
                 std::string(operation) + ")");
    return false;
  }
  if (state_ < 0) Enter(c->defaultState, 0.0);
  return true;
}

void Animator::Enter(int state, double time) {
  state_ = state;
  time_ = time;
  // Makes the next Advance include events that lie exactly at the entry time, such as one at 0.
  fresh_ = true;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  if (!Ready("Play")) return;
  const int index = controller_->FindState(state);
  if (layer > 0 || index < 0) {
    log::Warning("Animator.Play: state '" + std::string(state) + "' could not be found on '" + gameObject().name +
                 "'");
    return;
  }
  // The start is a fraction of the clip: 0.5 of a 2 second clip enters at 1 second. Events before
  // that point are not sent.
  Enter(index, std::max(0.0f, normalizedTime) * controller_->states[index].length);
}

bool Animator::HasState(int layer, std::string_view state) {
  const AnimatorController* c = controller();
  return layer == 0 && c && c->FindState(state) >= 0;
}

// Getters and setters share this reference. On failure it leads to a scratch value zeroed at each
// call, so a getter reads 0 and a setter's write is lost.
float& Animator::Value(std::string_view parameter, ParameterType type, std::string_view operation) {
  static float none;
  none = 0;
  if (!Ready(operation)) return none;
  const AnimatorParameter* p = controller_->FindParameter(parameter);
  if (!p || p->type != type) {
    log::Warning("Animator." + std::string(operation) + ": parameter '" + std::string(parameter) +
                 "' does not exist on '" + gameObject().name + "'");
    return none;
  }
  auto it = values_.find(parameter);
  if (it == values_.end()) it = values_.emplace(std::string(parameter), p->defaultValue).first;
  return it->second;
}

// The trigger stays set until a transition that tests it is taken, it is reset, or the animator is
// disabled.
void Animator::SetTrigger(std::string_view p) { Value(p, ParameterType::Trigger, "SetTrigger") = 1; }
void Animator::ResetTrigger(std::string_view p) { Value(p, ParameterType::Trigger, "ResetTrigger") = 0; }
void Animator::SetBool(std::string_view p, bool v) { Value(p, ParameterType::Bool, "SetBool") = v ? 1.0f : 0.0f; }
bool Animator::GetBool(std::string_view p) { return Value(p, ParameterType::Bool, "GetBool") != 0; }
void Animator::SetInteger(std::string_view p, int v) { Value(p, ParameterType::Int, "SetInteger") = float(v); }
int Animator::GetInteger(std::string_view p) { return static_cast<int>(Value(p, ParameterType::Int, "GetInteger")); }
void Animator::SetFloat(std::string_view p, float v) { Value(p, ParameterType::Float, "SetFloat") = v; }
float Animator::GetFloat(std::string_view p) { return Value(p, ParameterType::Float, "GetFloat"); }

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) {
  if (layer != 0 || !Ready("GetCurrentAnimatorStateInfo")) return {};
  const AnimatorState& s = controller_->states[state_];
  // The reported length is the playing time at the state's speed: 2 seconds at speed 2 gives 1. A
  // speed near zero counts as 1 to avoid dividing by it.
  const float stateSpeed = std::abs(s.speed) > 1e-6f ? std::abs(s.speed) : 1.0f;
  AnimatorStateInfo info;
  info.name = s.name;
  info.length = s.length / stateSpeed;
  // Not wrapped for loops: 5 seconds into a 2 second clip gives 2.5, the whole part being the
  // loops completed.
  info.normalizedTime = s.length > 0 ? static_cast<float>(time_ / s.length) : 1.0f;
  info.speed = s.speed;
  info.loop = s.loop;
  return info;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) {
  if (layer != 0 || !Ready("GetCurrentAnimatorClipInfo")) return {};
  const AnimatorState& s = controller_->states[state_];
  return {{s.clip, s.length}};
}

// Looks the value up without storing or logging anything, unlike Value: a parameter not yet
// touched has its default, an unknown one 0.
bool Animator::Holds(const AnimatorCondition& c) const {
  auto it = values_.find(c.parameter);
  float v = 0;
  if (it != values_.end()) {
    v = it->second;
  } else if (const AnimatorParameter* p = controller_->FindParameter(c.parameter)) {
    v = p->defaultValue;
  }
  using Mode = AnimatorCondition::Mode;
  switch (c.mode) {
    case Mode::If: return v != 0;
    case Mode::IfNot: return v == 0;
    case Mode::Equals: return v == c.threshold;
    case Mode::NotEqual: return v != c.threshold;
    case Mode::Greater: return v > c.threshold;
    case Mode::Less: return v < c.threshold;
  }
  return false;
}

void Animator::FireEvents(const AnimatorState& s, double from, double to, bool inclusive) {
  if (s.events.empty() || to < from) return;
  const Weak<Animator> self(this);
  const int state = state_;
  auto due = [&](double t) { return (inclusive ? t >= from : t > from) && t <= to; };
  // Loops fire their events once per loop; a clip that does not loop fires them once.
  const double length = s.length;
  // The loops the step touches. With length 1, an event at 0.25 and a step from 0.9 to 2.3, loops
  // 0 to 2 are tried and the event is sent for 1.25 and 2.25.
  const long firstLoop = s.loop && length > 0 ? static_cast<long>(std::floor(from / length)) : 0;
  const long lastLoop = s.loop && length > 0 ? static_cast<long>(std::floor(to / length)) : 0;
  for (long loop = firstLoop; loop <= lastLoop; ++loop) {
    for (const AnimationEvent& e : s.events) {
      if (!due(loop * length + e.time)) continue;
      SendAnimationEvent(gameObject(), e);
      // The method may have destroyed, disabled or moved the animator on.
      if (!self || !IsActiveAndEnabled() || state_ != state) return;
    }
  }
}

void Animator::ApplyCurves(const AnimatorState& s) {
  if (s.curves.empty()) return;
  const double length = s.length;
  // A clip that does not loop holds its last pose after the end; a looping one wraps, so 2.5
  // seconds of a 1 second clip samples 0.5.
  double t = std::min(time_, length);
  if (s.loop && length > 0) t = std::fmod(time_, length);
  for (const AnimatedProperty& p : s.curves) {
    std::string missing;
    if (float* field = CurveTarget(gameObject(), p, missing)) {
      *field = p.curve.Evaluate(static_cast<float>(t));
      continue;
    }
    const std::string key = s.name + "/" + p.path + "/" + p.component + "." + p.property;
    // The binding is tried again each frame, so a child added later is picked up, but a failing
    // curve is logged only once.
    if (unbound_.insert(key).second)
      log::Error("Animator on '" + gameObject().name + "', state '" + s.name + "': curve of " + p.component + "." +
                 p.property + " has nothing to set (" + missing + ")");
  }
}

bool Animator::TakeTransition() {
  const AnimatorState& s = controller_->states[state_];
  // Counts on through the loops, so an exit time of 0.75 stays met after it is first passed.
  const double normalized = s.length > 0 ? time_ / s.length : 1.0;
  auto passes = [&](const AnimatorTransition& t) {
    // Without this, a state could keep restarting itself through an any-state transition by exit
    // time alone. One with conditions only may still restart it.
    if (t.from == -1 && t.to == state_ && t.exitTime) return false;
    if (t.exitTime && normalized < *t.exitTime) return false;
    for (const AnimatorCondition& c : t.conditions)
      if (!Holds(c)) return false;
    return true;
  };
  // Transitions from any state go first, then those of the current state, each in authored order.
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimatorTransition& t : controller_->transitions) {
      if ((pass == 0) != (t.from == -1) || (pass == 1 && t.from != state_) || !passes(t)) continue;
      // Only the triggers this transition tested are used up; others stay set for later ones.
      for (const AnimatorCondition& c : t.conditions)
        if (const AnimatorParameter* p = controller_->FindParameter(c.parameter); p && p->type == ParameterType::Trigger)
          values_.erase(c.parameter);
      Enter(t.to, 0.0);
      return true;
    }
  }
  return false;
}

void Animator::Advance(double seconds) {
  if (!controller()) return;
  if (state_ < 0) Enter(controller_->defaultState, 0.0);
  const AnimatorState& s = controller_->states[state_];
  // A negative product stops the clock instead of running it backwards.
  const double step = std::max(0.0, seconds * speed * s.speed);
  const double from = time_;
  const bool inclusive = fresh_;
  time_ += step;
  // Cleared before the events are sent, because a method that calls Play sets it again for the new
  // state.
  fresh_ = false;
  const int state = state_;
  const Weak<Animator> self(this);
  // Curves go first, so event methods see the fields as posed for this frame.
  ApplyCurves(s);
  FireEvents(s, from, time_, inclusive);
  // self is tested first, as the other tests read members. A state entered by an event method
  // waits for the next frame before its own transitions are tried.
  if (!self || state_ != state || !IsActiveAndEnabled() || !controller_) return;
  TakeTransition();
}

}  // namespace engine::render
