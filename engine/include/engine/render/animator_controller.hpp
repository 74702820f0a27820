#pragma once
// Animator controllers: states with clip lengths, parameters, transitions, animation events and curves
// that set float properties of components, authored
// as text inside the shipped asset bundles (see engine/bundles.hpp):
//
//   controller PitchingMachine
//   parameter trigger Hit                 trigger | bool | int | float, then an optional default
//   state Idle 2.0 loop                   name, clip length in seconds, then: loop, speed S, clip NAME
//   state Hit 1.2
//   default Idle                          else the first state
//   event Hit 0.6 StartHitEffect          state, clip time, method, then optionally: int V | float V | string S
//   transition Idle Hit trigger Hit       from (or "any"), to, then conditions: exit T (normalised time),
//   transition Hit Idle exit 1            trigger P, if P, ifnot P, int P equals|notequal|greater|less V,
//                                         float P greater|less V
//   curve Hit Arm Swing angle 0 0 0.6 90  state, object (. for the animated one, else a child's name or
//   end                                   "a/b" path), component type, property, then TIME VALUE pairs
//                                         (clip seconds), linear between keys and held outside them
//
// Loaded controllers are kept by name in a library that templates look them up in.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/animation_curve.hpp"

namespace engine::render {

struct AnimationEvent {
  float time = 0;
  std::string functionName;
  int intParameter = 0;
  float floatParameter = 0;
  std::string stringParameter;
};

// A float property, registered by name for a component type, that a state's clip sets every step.
struct AnimatedProperty {
  std::string path;  // empty: the animated object; else a child's name or "a/b" path
  std::string component;
  std::string property;
  AnimationCurve curve;  // over clip seconds
};

struct AnimatorState {
  std::string name;
  std::string clip;  // the state's name unless given
  float length = 1;  // clip length, seconds
  bool loop = false;
  float speed = 1;
  std::vector<AnimationEvent> events;  // by time
  std::vector<AnimatedProperty> curves;
};

enum class ParameterType { Trigger, Bool, Int, Float };

struct AnimatorParameter {
  std::string name;
  ParameterType type = ParameterType::Trigger;
  float defaultValue = 0;
};

struct AnimatorCondition {
  enum class Mode { If, IfNot, Equals, NotEqual, Greater, Less };
  Mode mode = Mode::If;
  std::string parameter;
  float threshold = 0;
};

struct AnimatorTransition {
  int from = -1;  // -1: any state
  int to = 0;
  std::optional<float> exitTime;  // normalised
  std::vector<AnimatorCondition> conditions;
};

struct AnimatorController {
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  int defaultState = 0;

  int FindState(std::string_view state) const;
  const AnimatorParameter* FindParameter(std::string_view parameter) const;

  // The lines between "controller NAME" and "end" (the name given apart). None, with `error` set, for a
  // malformed definition, one without states, or one that names unknown states or parameters.
  static std::optional<AnimatorController> Parse(std::string name, std::string_view text, std::string& error);
};

using ControllerRef = std::shared_ptr<const AnimatorController>;

// A controller added again under the same name replaces the earlier one.
void AddController(ControllerRef controller);
ControllerRef FindController(std::string_view name);

}  // namespace engine::render
