#pragma once
// The legacy animation component: named clip states with a length, layer and wrap mode, one of them playing,
// advanced in scaled time. Nothing is sampled from the clips; what plays and where it stands are real values.
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.hpp"

namespace engine::render {

enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

struct AnimationState {
  std::string name;
  float length = 1.0f;  // seconds
  int layer = 0;
  WrapMode wrapMode = WrapMode::Default;
  float speed = 1.0f;
  float time = 0.0f;  // seconds into the clip
  bool enabled = false;
  // time / length, wrapped for looping states.
  float normalizedTime() const;
};

class Animation : public Component {
 public:
  // The default clip, played by Play() and, with playAutomatically, on the first frame.
  std::string clip;
  bool playAutomatically = true;
  // For states whose own wrap mode is Default.
  WrapMode wrapMode = WrapMode::Once;

  // Adds a clip state (or replaces the one of that name).
  AnimationState& AddClip(std::string name, float length);
  // None when there is no clip of that name.
  AnimationState* operator[](std::string_view name);
  int GetClipCount() const { return static_cast<int>(states_.size()); }

  // False (logged) when the clip does not exist; a playing clip of the same layer is stopped.
  bool Play();
  bool Play(std::string_view name);
  void Stop();
  bool isPlaying() const;
  bool IsPlaying(std::string_view name) const;

 protected:
  void Start() override;
  void Update() override;

 private:
  WrapMode ModeOf(const AnimationState& s) const { return s.wrapMode == WrapMode::Default ? wrapMode : s.wrapMode; }
  std::vector<AnimationState> states_;
};

}  // namespace engine::render
