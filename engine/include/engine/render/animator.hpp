#pragma once
// The animator: plays the states of a controller on one layer (layer 0), advanced in the frame loop's
// animation phase (after the routines, with the tweens) by the scaled frame time times `speed`.
// Transitions fire on their conditions and exit times; triggers stay set until a transition uses them or
// they are reset. Animation events call methods by name on the components of the animator's object:
// a component type makes a method callable with RegisterAnimationMethod. A state's curves set float
// properties of components on the animator's object or a named child, each step, at the state's clip time;
// a component type makes a float property animatable with RegisterAnimatedFloat.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/object.hpp"
#include "engine/render/animator_controller.hpp"

namespace engine::render {

struct AnimatorStateInfo {
  std::string name;
  float length = 0;  // seconds, at the state's own speed
  float normalizedTime = 0;  // whole loops count: 1.5 is half-way through the second loop
  float speed = 1;
  bool loop = false;
  bool IsName(std::string_view state) const { return name == state; }
};

struct AnimatorClipInfo {
  std::string clipName;
  float clipLength = 0;
};

class Animator : public Component {
 public:
  // Looked up in the controller library when no controller has been set.
  std::string controllerName;
  float speed = 1;

  void SetController(ControllerRef controller);
  // The controller in use; none when neither one was set nor one named controllerName is loaded.
  const AnimatorController* controller();

  // Starts `state` at `normalizedTime` (of its first loop). Layer 0 only (-1 means 0).
  void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
  bool HasState(int layer, std::string_view state);
  void SetTrigger(std::string_view parameter);
  void ResetTrigger(std::string_view parameter);
  void SetBool(std::string_view parameter, bool value);
  bool GetBool(std::string_view parameter);
  void SetInteger(std::string_view parameter, int value);
  int GetInteger(std::string_view parameter);
  void SetFloat(std::string_view parameter, float value);
  float GetFloat(std::string_view parameter);

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer);
  std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer);

  // One step of `seconds` (before `speed`); the frame loop calls it, tests may too.
  void Advance(double seconds);

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  bool Ready(std::string_view operation);
  void Enter(int state, double time);
  float& Value(std::string_view parameter, ParameterType type, std::string_view operation);
  bool Holds(const AnimatorCondition& condition) const;
  void FireEvents(const AnimatorState& state, double from, double to, bool inclusive);
  void ApplyCurves(const AnimatorState& state);
  bool TakeTransition();

  ControllerRef controller_;
  std::map<std::string, float, std::less<>> values_;
  int state_ = -1;
  double time_ = 0;  // seconds into the state at its own speed
  bool fresh_ = true;  // no step yet since the state began
  std::set<std::string> unbound_;  // curves already logged as having no target, logged once each
};

// Lets animation events call `method` on components of the `receiver` type under `name`. Registering a name
// for a type again replaces the earlier method, so a setup that runs once per boot calls it once per event.
using AnimationMethod = std::function<bool(Component&, const AnimationEvent&)>;
void RegisterAnimationMethod(std::string name, std::type_index receiver, AnimationMethod method);

namespace detail {
template <typename Arg>
decltype(auto) EventArgument(const AnimationEvent& e) {
  using Plain = std::remove_cvref_t<Arg>;
  if constexpr (std::is_same_v<Plain, int>)
    return e.intParameter;
  else if constexpr (std::is_same_v<Plain, float>)
    return e.floatParameter;
  else if constexpr (std::is_same_v<Plain, std::string>)
    return (e.stringParameter);
  else
    return (e);
}
}  // namespace detail

// For methods taking nothing, an int, a float, a string or the event itself.
template <typename T, typename... Arg>
  requires(sizeof...(Arg) <= 1)
void RegisterAnimationMethod(std::string name, void (T::*method)(Arg...)) {
  RegisterAnimationMethod(std::move(name), std::type_index(typeid(T)), [method](Component& c, const AnimationEvent& e) {
    auto* t = As<T>(&c);
    if (t) (t->*method)(detail::EventArgument<Arg>(e)...);
    return t != nullptr;
  });
}

// Lets curves set the float `property` of components of the type registered as `component`: `access`
// gives the field of a component of that type, null for any other component.
using AnimatedFloat = std::function<float*(Component&)>;
void RegisterAnimatedFloat(std::string component, std::string property, AnimatedFloat access);

template <typename T>
void RegisterAnimatedFloat(std::string component, std::string property, float T::*field) {
  RegisterAnimatedFloat(std::move(component), std::move(property), [field](Component& c) -> float* {
    auto* t = As<T>(&c);
    return t ? &(t->*field) : nullptr;
  });
}

// Calls the event's method on every component of `target` that has it; false (logged) when none has.
bool SendAnimationEvent(GameObject& target, const AnimationEvent& event);

}  // namespace engine::render
