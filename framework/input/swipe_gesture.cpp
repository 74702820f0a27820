/*
 * Turns the first touch into start, move, end and swipe events by keeping a history of positions
 * with their times. While enabled, Update reads that touch each frame and routes its phase to the
 * SetInput methods, using slot 0 of the per-touch arrays. A start clears the history, each sample
 * appends to it, and an end takes the swipe direction from it before clearing it. The speed sent
 * with a swipe is the one stored by the latest sample, not one worked out at the end.
 */
#include "framework/input/swipe_gesture.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"

namespace com::kelvane::input {
namespace {
float Now() { return static_cast<float>(engine::time::Time()); }

// A vector too short to have a direction normalises to zero.
glm::vec3 SafeNormalize(const glm::vec3& v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : glm::vec3(0.0f);
}

std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}
}  // namespace

bool SwipeGesture::Valid(int id) { return id >= 0 && id < kMaxTouches; }

void SwipeGesture::Update() {
  currentDeltaTime = static_cast<float>(engine::time::DeltaTime());
  if (!isEnabled) return;
  if (useMouseInput)
    ParseMouseInput();
  else
    ParseTouchInput();
}

glm::vec3 SwipeGesture::ConvertToWorldScreenSpace(const glm::vec3& screen_position) const {
  if (!referenceCamera) return screen_position;
  return referenceCamera(glm::vec3(screen_position.x, screen_position.y, 1.0f));
}

glm::vec3 SwipeGesture::Enter(const glm::vec2& screen) const {
  glm::vec3 p(screen, 0.0f);
  return referenceCamera ? ConvertToWorldScreenSpace(p) : p;
}

// The device has no mouse; its primary button is the first finger.
void SwipeGesture::ParseMouseInput() {
  const auto& touches = engine::input::Touches();
  if (touches.empty()) return;
  const engine::input::Touch& t = touches.front();
  // A cancelled touch counts as a release here, so it ends the gesture and can report a swipe.
  const bool up = t.phase == engine::input::TouchPhase::Ended || t.phase == engine::input::TouchPhase::Canceled;
  if (t.phase == engine::input::TouchPhase::Began) SetInputStartVariables(0, Enter(t.position));
  if (up) {
    SetInputEndVariables(0, Enter(t.position));
    return;
  }
  SetInputCurrentVariables(0, Enter(t.position));
}

void SwipeGesture::ParseTouchInput() {
  const auto& touches = engine::input::Touches();
  if (touches.empty()) return;
  const engine::input::Touch& t = touches.front();
  const glm::vec3 pos = Enter(t.position);
  if (t.phase == engine::input::TouchPhase::Ended)
    SetInputEndVariables(0, pos);
  else if (t.phase == engine::input::TouchPhase::Began)
    SetInputStartVariables(0, pos);
  // Runs after the phase handling as well: a Began frame stores its position twice, and an Ended
  // frame leaves one sample behind that the next start clears.
  SetInputCurrentVariables(0, pos);
}

void SwipeGesture::SetInputStartVariables(int id, const glm::vec3& pos) {
  if (!Valid(id)) return;
  startTouchTimes[id] = Now();
  startTouchPositions[id] = pos;
  touchStatuses[id] = true;
  previousPositions.clear();
  previousPositionsTimes.clear();
  // Raises OnTouchMove, so listeners get a move before the start event of the same touch.
  SetInputCurrentVariables(id, pos);
  OnTouchStart.Raise(std::span<const glm::vec3>(startTouchPositions));
}

void SwipeGesture::SetInputCurrentVariables(int id, const glm::vec3& pos) {
  if (!Valid(id)) return;
  // Must come before the current position is overwritten below.
  previousTouchPositions[id] = currentTouchPositions[id];
  previousPositions.push_back(pos);
  previousPositionsTimes.push_back(Now());
  currentTouchPositions[id] = pos;
  float speed = CalculateAveragedSpeed();
  // std::clamp requires its low bound not to exceed the high one. The inner max ensures that: with
  // minSpeed 5 and maxSpeed 2 both bounds are 5.
  if (clampSpeed) speed = std::clamp(speed, minSpeed, std::max(minSpeed, maxSpeed));
  touchSpeeds[id] = speed;
  if (isDebug) engine::log::Info("Current speed: " + Number(speed));
  OnTouchMove.Raise(std::span<const glm::vec3>(currentTouchPositions));
}

void SwipeGesture::SetInputEndVariables(int id, const glm::vec3& pos) {
  if (!Valid(id)) return;
  endTouchTimes[id] = Now();
  endTouchPositions[id] = pos;
  touchStatuses[id] = false;
  // The end position is not added to the history first, so the direction runs from a stored sample
  // to pos. It is zero when the two nearly coincide.
  if (auto from = GetPreviousPosition()) OnSwipe.Raise(0, SafeNormalize(pos - *from), touchSpeeds[id]);
  OnTouchEnd.Raise(std::span<const glm::vec3>(endTouchPositions));
  previousPositions.clear();
  previousPositionsTimes.clear();
}

std::optional<glm::vec3> SwipeGesture::GetPreviousPosition() const {
  const int n = static_cast<int>(previousPositions.size());
  if (n == 0) return std::nullopt;
  // With 25 samples and averagingValue 10 this is index 15; with 4 samples, -6 is clamped to 0.
  const int index = std::clamp(n - averagingValue, 0, n - 1);
  return previousPositions[index];
}

float SwipeGesture::CalculateAveragedSpeed() const {
  const int n = static_cast<int>(std::min(previousPositions.size(), previousPositionsTimes.size()));
  if (n < 2) return 0.0f;
  // One sample further back than GetPreviousPosition: with 25 samples and averagingValue 10 it is
  // index 14, ten intervals before the newest at 24. The result is straight-line distance over
  // time, not path length.
  const int a = std::clamp(n - averagingValue - 1, 0, n - 1);
  const float dt = Now() - previousPositionsTimes[a];
  // Samples taken at the same time value would otherwise divide by zero.
  if (dt <= 0.0f) return 0.0f;
  return glm::distance(previousPositions[n - 1], previousPositions[a]) / dt;
}

}  // namespace com::kelvane::input
