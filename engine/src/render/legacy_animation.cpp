/*
 * Keeps a list of named clip states and moves their clocks. Play finds a state by name, disables
 * the states on its layer and starts it from zero; Update then advances the enabled states and
 * settles the end of a clip by its wrap mode.
 */
#include "engine/render/legacy_animation.hpp"

#include <cmath>

#include "engine/log.hpp"
#include "engine/time.hpp"

namespace engine::render {

float AnimationState::normalizedTime() const {
  if (!(length > 0)) return 0.0f;
  // Not wrapped: a looping clip of length 2 at time 5 gives 2.5.
  return time / length;
}

AnimationState& Animation::AddClip(std::string name, float length) {
  for (AnimationState& s : states_)
    if (s.name == name) {
      // Adding a known name resets that state in place, so no name occurs twice.
      s = AnimationState{};
      s.name = std::move(name);
      s.length = length;
      return s;
    }
  AnimationState& s = states_.emplace_back();
  s.name = std::move(name);
  s.length = length;
  return s;
}

AnimationState* Animation::operator[](std::string_view name) {
  for (AnimationState& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

bool Animation::Play() { return Play(clip); }

bool Animation::Play(std::string_view name) {
  AnimationState* state = (*this)[name];
  if (state == nullptr) {
    log::Warning("=>Animation::Play, no clip [" + std::string(name) + "] on " + gameObject().name);
    return false;
  }
  // States on other layers keep running alongside.
  for (AnimationState& s : states_)
    if (s.layer == state->layer) s.enabled = false;
  state->enabled = true;
  state->time = 0.0f;
  return true;
}

void Animation::Stop() {
  for (AnimationState& s : states_) {
    s.enabled = false;
    s.time = 0.0f;
  }
}

bool Animation::isPlaying() const {
  for (const AnimationState& s : states_)
    if (s.enabled) return true;
  return false;
}

bool Animation::IsPlaying(std::string_view name) const {
  for (const AnimationState& s : states_)
    if (s.enabled && s.name == name) return true;
  return false;
}

void Animation::Start() {
  if (playAutomatically && !clip.empty()) Play();
}

void Animation::Update() {
  const float dt = static_cast<float>(time::DeltaTime());
  for (AnimationState& s : states_) {
    if (!s.enabled) continue;
    s.time += dt * s.speed;
    // A state without a positive length has no end and just keeps counting.
    if (!(s.length > 0) || s.time < s.length) continue;
    switch (ModeOf(s)) {
      case WrapMode::Loop:
      case WrapMode::PingPong:
        break;  // keeps counting: normalised time past 1 is the loop count
      case WrapMode::ClampForever:
        // The state stays enabled, so isPlaying() still reports true while it is held at the end.
        s.time = s.length;
        break;
      case WrapMode::Default:
      case WrapMode::Once:
        s.enabled = false;
        s.time = 0.0f;
        break;
    }
  }
}

}  // namespace engine::render
